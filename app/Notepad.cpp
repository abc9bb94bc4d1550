#include "Notepad.h"

#include "Framework.h"

void OpenInNotepad(const char* path)
{
    // The path is quoted, so that blanks or other characters in the
    // directory cannot change what is started or which file it opens.
    CString commandLine;
    commandLine.Format("C:\\WINDOWS\\notepad.exe \"%s\"", path);
    std::string writable(commandLine.GetString(), static_cast<size_t>(commandLine.GetLength()) + 1);

    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(nullptr, &writable[0], nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                       &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}
