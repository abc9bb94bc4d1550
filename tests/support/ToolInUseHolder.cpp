// Holds the updater's tool-in-use mutex from outside, as another copy of
// the program does while one of its jobs uses the tool: takes it, tells on
// its output how it got it, and lets it go once its input gives a line or
// ends.
//
// The first line out is "held" for a mutex that was free, "abandoned" for
// one that a copy ended while holding, or, when started with "try" and the
// mutex is taken, "busy": then it ends at once.
#include "ToolInUseMutex.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool tryOnce = argc > 1 && std::strcmp(argv[1], "try") == 0;
    HANDLE toolInUse = CreateMutexA(nullptr, FALSE, kToolInUseMutexName);
    if (!toolInUse)
        return 1;
    const DWORD taken = WaitForSingleObject(toolInUse, tryOnce ? 0 : INFINITE);
    const char* how = taken == WAIT_OBJECT_0 ? "held\n" : taken == WAIT_ABANDONED ? "abandoned\n" : nullptr;
    if (!how && !(tryOnce && taken == WAIT_TIMEOUT)) {
        CloseHandle(toolInUse);
        return 1;
    }
    std::fputs(how ? how : "busy\n", stdout);
    std::fflush(stdout);
    if (how) {
        char line[16];
        std::fgets(line, sizeof(line), stdin);
        ReleaseMutex(toolInUse);
    }
    CloseHandle(toolInUse);
    return 0;
}
