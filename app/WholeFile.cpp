#include "WholeFile.h"

#include <string>

bool WriteWholeFile(const char* path, const void* bytes, UINT length)
{
    CStdioFile file;
    if (!file.Open(path, kNewFileOpenFlags))
        return false;
    try {
        file.Write(bytes, length);
        file.Close();
        return true;
    } catch (const CFileException&) {
        // The file object closes a handle still open as it goes.
        return false;
    }
}

namespace {

// The system makes temporary names only in folders of at most this many
// characters; beyond it Wine cuts the name short, or writes past the end
// of the name's buffer.
constexpr size_t kLongestTemporaryFolder = MAX_PATH - 14;

// The folder part of a path: everything before its last backslash, which a
// drive's root keeps.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash == 2 && path[1] == ':' ? 3 : slash);
}

} // namespace

bool ReplaceWholeFile(const char* path, const void* bytes, UINT length)
{
    // Made beside `path`, so the move is a rename on the same disk.
    const std::string folder = FolderOf(path);
    char temporaryPath[MAX_PATH] = {};
    if (folder.size() > kLongestTemporaryFolder || !GetTempFileNameA(folder.c_str(), "rz-", 0, temporaryPath))
        return false;
    if (WriteWholeFile(temporaryPath, bytes, length) &&
        MoveFileExA(temporaryPath, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(temporaryPath);
    return false;
}
