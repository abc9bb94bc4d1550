// The file-system objects behind the tools' interface paths. The program
// opens a path with the real CreateFileA, so each path must lead to
// something that opens as the test needs: a file, a folder (access denied)
// or nothing (not found).
#pragma once

#include "ToolConfig.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

class DeviceFiles {
public:
    DeviceFiles() = default;
    ~DeviceFiles();
    DeviceFiles(const DeviceFiles&) = delete;
    DeviceFiles& operator=(const DeviceFiles&) = delete;

    // Replaces the objects made for an earlier scenario.
    void Create(const std::vector<emulator::ToolConfig>& tools);
    const std::string& Path(int tool) const { return files_[tool].path; }
    // The tool whose file an open handle refers to, or -1.
    int ToolOfHandle(HANDLE file) const;
    // How many of the objects someone still holds open.
    uint32_t StillOpen() const;
    // True when the tool's file opens once more for reading and writing,
    // which it does only while every handle on it shares both.
    bool SharedForReadAndWrite(int tool) const;

    // The file a WinUSB handle was made from, remembered until the handle
    // is freed: the program must free it before closing the file. Only
    // the trace shows it, so it is noted only while tracing.
    void NoteInterface(uint32_t winUsbHandle, HANDLE file, int tool);
    // True when that file is still open on its tool; forgets the handle.
    bool ReleaseInterface(uint32_t winUsbHandle);

private:
    struct DeviceFile {
        std::string path;      // as the interface reports it, maybe 260+ characters
        std::string openable;  // the object made, at most 259 characters
        bool exists = false;
        bool directory = false;
        std::wstring identity;  // the object's name as the system gives it for a handle
    };

    void RemoveAll();
    std::string Folder();

    struct InterfaceFile {
        HANDLE file;
        int tool;
    };

    std::string folder_;
    std::vector<DeviceFile> files_;
    std::map<uint32_t, InterfaceFile> interfaces_;
};
