#include "DeviceFiles.h"

#include <winternl.h>

#include <algorithm>

namespace {

// CreateFileA takes at most this many characters without the long-path prefix.
constexpr size_t kLongestOpenablePath = MAX_PATH - 1;

HANDLE OpenForIdentity(const std::string& path, DWORD share)
{
    // Backup semantics lets a folder be opened too.
    return CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The full name of the object a handle refers to, empty when it has none
// or when it is longer than any object made here. Under Wine this is one
// request to the server, where GetFileInformationByHandle also asks the
// mount manager for the volume's serial number, several times the cost of
// the open itself.
std::wstring ObjectName(HANDLE handle)
{
    union {
        OBJECT_NAME_INFORMATION information;
        WCHAR room[2 * MAX_PATH];
    } name;
    ULONG length = 0;
    if (NtQueryObject(handle, ObjectNameInformation, &name, sizeof(name), &length) != 0 ||
        !name.information.Name.Buffer) {
        return std::wstring();
    }
    return std::wstring(name.information.Name.Buffer, name.information.Name.Length / sizeof(WCHAR));
}

} // namespace

DeviceFiles::~DeviceFiles()
{
    RemoveAll();
    if (!folder_.empty()) {
        RemoveDirectoryA(folder_.c_str());
    }
}

std::string DeviceFiles::Folder()
{
    if (folder_.empty()) {
        // One folder per process: several test programs run at once.
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "scantool-emu-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
    }
    return folder_;
}

void DeviceFiles::Create(const std::vector<emulator::ToolConfig>& tools)
{
    RemoveAll();
    const std::string folder = Folder();
    for (size_t i = 0; i < tools.size(); ++i) {
        const emulator::ToolConfig& tool = tools[i];
        DeviceFile file;
        file.openable = folder + "\\tool" + std::to_string(i) + ".dev";
        const size_t wanted = tool.pathLength;
        if (wanted > file.openable.size()) {
            // Padding goes into the name; a path longer than an open allows
            // reports the openable object's path with more after it, so a
            // program that opened the cut-off path would still be caught.
            const size_t openableLength = std::min(wanted, kLongestOpenablePath);
            file.openable.insert(file.openable.size() - 4, openableLength - file.openable.size(), 'x');
            file.path = file.openable + std::string(wanted - openableLength, '~');
        } else {
            file.path = file.openable;
        }
        if (tool.pathKind == emulator::PathKind::File) {
            CloseHandle(CreateFileA(file.openable.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        } else if (tool.pathKind == emulator::PathKind::Directory) {
            CreateDirectoryA(file.openable.c_str(), nullptr);
            file.directory = true;
        }
        const HANDLE object = OpenForIdentity(file.openable, FILE_SHARE_READ | FILE_SHARE_WRITE);
        if (object != INVALID_HANDLE_VALUE) {
            file.identity = ObjectName(object);
            file.exists = !file.identity.empty();
            CloseHandle(object);
        }
        files_.push_back(file);
    }
}

int DeviceFiles::ToolOfHandle(HANDLE file) const
{
    // Wine names a file by where its path led on disk, whatever case or
    // route the path took, so equal names mean the same file.
    const std::wstring identity = ObjectName(file);
    if (identity.empty()) {
        return -1;
    }
    for (size_t i = 0; i < files_.size(); ++i) {
        if (files_[i].exists && files_[i].identity == identity) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

uint32_t DeviceFiles::StillOpen() const
{
    uint32_t open = 0;
    for (const DeviceFile& file : files_) {
        if (!file.exists) {
            continue;
        }
        // An exclusive open fails while any other handle is open.
        const HANDLE probe = OpenForIdentity(file.openable, 0);
        if (probe == INVALID_HANDLE_VALUE) {
            open += GetLastError() == ERROR_SHARING_VIOLATION;
        } else {
            CloseHandle(probe);
        }
    }
    return open;
}

bool DeviceFiles::SharedForReadAndWrite(int tool) const
{
    if (tool < 0 || static_cast<size_t>(tool) >= files_.size()) {
        return false;
    }
    const HANDLE again = CreateFileA(files_[tool].openable.c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                     nullptr);
    if (again == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(again);
    return true;
}

void DeviceFiles::NoteInterface(uint32_t winUsbHandle, HANDLE file, int tool)
{
    interfaces_[winUsbHandle] = InterfaceFile{file, tool};
}

bool DeviceFiles::ReleaseInterface(uint32_t winUsbHandle)
{
    const auto found = interfaces_.find(winUsbHandle);
    if (found == interfaces_.end()) {
        return false;
    }
    // A closed handle no longer answers; one reused since names another object.
    const bool open = found->second.tool >= 0 && ToolOfHandle(found->second.file) == found->second.tool;
    interfaces_.erase(found);
    return open;
}

void DeviceFiles::RemoveAll()
{
    interfaces_.clear();
    for (const DeviceFile& file : files_) {
        if (file.directory) {
            RemoveDirectoryA(file.openable.c_str());
        } else {
            DeleteFileA(file.openable.c_str());
        }
    }
    files_.clear();
}
