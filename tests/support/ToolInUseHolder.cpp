// Holds the updater's tool-in-use mutex from outside, as another copy of
// the program does while one of its jobs uses the tool: takes it, writes
// "held" on its output, and lets it go once its input gives a line or ends.
#include "ToolInUseMutex.h"

#include <windows.h>

#include <cstdio>

int main()
{
    HANDLE toolInUse = CreateMutexA(nullptr, FALSE, kToolInUseMutexName);
    if (!toolInUse)
        return 1;
    const DWORD taken = WaitForSingleObject(toolInUse, INFINITE);
    if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED)
        return 1;
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    char line[16];
    std::fgets(line, sizeof(line), stdin);
    ReleaseMutex(toolInUse);
    CloseHandle(toolInUse);
    return 0;
}
