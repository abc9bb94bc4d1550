// Keeps the Wine desktop up for a whole test run.
//
// Wine closes its desktop a second after the last program on it has ended,
// and the next program that needs one starts a new desktop process, which
// keeps that program's error output open. CTest waits for a test's output
// to close, so the test would last as long as the desktop. The test script
// starts this program before the tests with its output going nowhere: the
// desktop it brings up holds nothing of a test's, and it stays up until the
// script's cleanup stops the Wine server.
//
// Run plainly, it starts a copy of itself that holds the desktop and ends
// once the copy has it up, so the tests start only after that.
#include <windows.h>

namespace {

constexpr char kHoldArgument[] = "hold";
// Set by the copy once the desktop is up.
constexpr char kReadyEvent[] = "DesktopHolderReady";

int HoldTheDesktop()
{
    // Wine starts the desktop here and waits until it is up.
    GetDesktopWindow();
    SetEvent(CreateEventA(nullptr, TRUE, FALSE, kReadyEvent));
    Sleep(INFINITE);
    return 0;
}

int StartHolder()
{
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, kReadyEvent);
    char self[MAX_PATH];
    if (!ready || !GetModuleFileNameA(nullptr, self, MAX_PATH))
        return 1;
    char commandLine[MAX_PATH + sizeof(kHoldArgument) + 3];
    wsprintfA(commandLine, "\"%s\" %s", self, kHoldArgument);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION holder = {};
    if (!CreateProcessA(self, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &holder))
        return 1;
    // Fails if the copy ends before the desktop is up.
    const HANDLE either[] = {ready, holder.hProcess};
    const DWORD first = WaitForMultipleObjects(2, either, FALSE, INFINITE);
    CloseHandle(holder.hThread);
    CloseHandle(holder.hProcess);
    return first == WAIT_OBJECT_0 ? 0 : 1;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    return lstrcmpA(commandLine, kHoldArgument) == 0 ? HoldTheDesktop() : StartHolder();
}
