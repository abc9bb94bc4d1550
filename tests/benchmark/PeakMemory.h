// The process's peak memory so far, as Windows counts it.
#pragma once

#include <cstddef>

struct PeakMemory {
    size_t workingSet = 0;  // PeakWorkingSetSize
    size_t pagefile = 0;    // PeakPagefileUsage: private memory committed
};

PeakMemory ReadPeakMemory();
