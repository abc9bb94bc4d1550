// Stands in for Notepad in the test prefix: notes the command line it was
// started with in its current folder, the folder of the job that started
// it, and ends.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const char* commandLine = GetCommandLineA();
    HANDLE record = CreateFileA("notepad-command-line.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (record == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(record, commandLine, static_cast<DWORD>(lstrlenA(commandLine)), &written, nullptr);
    CloseHandle(record);
    return 0;
}
