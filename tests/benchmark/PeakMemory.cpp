/*
 * Reads the process's peak working set and pagefile counters; both are zero when the query fails.
 */
#include "PeakMemory.h"

#include <windows.h>
#include <psapi.h>

PeakMemory ReadPeakMemory()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return {};
    return {counters.PeakWorkingSetSize, counters.PeakPagefileUsage};
}
