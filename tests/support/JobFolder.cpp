/*
 * Gives a test a working folder on a Windows path: the constructor makes it, with any missing
 * parent folders, and makes it the current directory; the destructor restores the earlier current
 * directory and removes what the test left behind. The file helpers resolve names relative to that
 * folder with backslash separators, and RemoveTree deletes a file, or a folder with everything in
 * it.
 */
#include "JobFolder.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

std::string Joined(const std::string& folder, const std::string& name)
{
    return !folder.empty() && folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

void MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('\\', 3); slash != std::string::npos; slash = path.find('\\', slash + 1))
        CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
}

std::string CurrentDirectory()
{
    char buffer[MAX_PATH * 2] = {};
    GetCurrentDirectoryA(sizeof(buffer), buffer);
    return buffer;
}

} // namespace

JobFolder::JobFolder(const std::string& name, const std::string& path) : m_previous(CurrentDirectory())
{
    if (path.empty()) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        // The name carries the test's name and the process id; any tree left under it is removed
        // first so the test starts empty.
        m_path = Joined(temp, "rz481-" + name + "-" + std::to_string(GetCurrentProcessId()));
        RemoveTree(m_path);
        m_made = true;
    } else {
        m_path = path;
        // A path of three characters or fewer is taken as a drive root such as Z:\, which is only
        // emptied and never removed.
        m_made = path.size() > 3;  // a drive root stays
    }
    MakeFolders(m_path);
    SetCurrentDirectoryA(m_path.c_str());
}

JobFolder::~JobFolder()
{
    // The folder is left before it is removed, since Windows does not remove a directory that is a
    // process's current directory.
    SetCurrentDirectoryA(m_previous.c_str());
    if (m_made)
        RemoveTree(m_path);
    else
        for (const std::string& name : List())
            RemoveTree(PathOf(name));
}

std::string JobFolder::PathOf(const std::string& relative) const
{
    return Joined(m_path, relative);
}

void JobFolder::Write(const std::string& relative, const Bytes& bytes) const
{
    const std::string path = PathOf(relative);
    const size_t slash = path.find_last_of('\\');
    // The parent folders are made before the file is opened; trunc replaces any existing file.
    MakeFolders(path.substr(0, slash));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void JobFolder::Write(const std::string& relative, const std::string& text) const
{
    Write(relative, Bytes(text.begin(), text.end()));
}

bool JobFolder::Exists(const std::string& relative) const
{
    return GetFileAttributesA(PathOf(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

Bytes JobFolder::Read(const std::string& relative) const
{
    return ReadFileBytes(PathOf(relative));
}

std::vector<std::string> JobFolder::List(const std::string& relative) const
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const std::string pattern = relative.empty() ? PathOf("*") : Joined(PathOf(relative), "*");
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    // A missing folder gives an empty list.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // Sorted so listings compare in a fixed order whatever the order the file system returns.
    std::sort(names.begin(), names.end());
    return names;
}

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string WindowsPath(const std::string& unixPath)
{
    // For example, /tmp/x becomes Z:\tmp\x.
    std::string path = "Z:" + unixPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

void RemoveTree(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // A reparse point is handled like a file, so RemoveTree never descends through it; the
    // attribute reset lets a read-only file be deleted.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
        return;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(Joined(path, "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != "..")
                RemoveTree(Joined(path, name));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // The folder itself goes last, once its contents have been removed.
    RemoveDirectoryA(path.c_str());
}
