#include "OtherProcessHandles.h"

#include <windows.h>

namespace {

// Handle values are small multiples of four; a test program holds a few
// hundred at most. Each value is asked about on its own: the system-wide
// handle list would be quicker, but reading it while processes start and
// end crashes Wine 8's server.
constexpr ULONG_PTR kHighestHandleValue = 0x4000;

// The process that a process or thread handle leads to, or 0 for any other
// handle.
DWORD ProcessBehind(HANDLE handle)
{
    if (const DWORD process = GetProcessId(handle))
        return process;
    return GetProcessIdOfThread(handle);
}

} // namespace

int HandlesToOtherProcesses()
{
    const DWORD self = GetCurrentProcessId();
    int count = 0;
    for (ULONG_PTR value = 4; value <= kHighestHandleValue; value += 4) {
        const HANDLE handle = reinterpret_cast<HANDLE>(value);
        DWORD flags = 0;
        if (!GetHandleInformation(handle, &flags))
            continue;
        const DWORD process = ProcessBehind(handle);
        if (process != 0 && process != self)
            ++count;
    }
    return count;
}
