// Wall-clock time from the performance counter, in seconds.
#pragma once

#include <windows.h>

// Timing starts at construction; Seconds may be called repeatedly, each time measuring from that
// same start.
class Stopwatch {
public:
    Stopwatch() { QueryPerformanceCounter(&m_start); }

    double Seconds() const
    {
        LARGE_INTEGER now;
        LARGE_INTEGER frequency;
        QueryPerformanceCounter(&now);
        QueryPerformanceFrequency(&frequency);
        // Ticks are divided by the counter frequency; e.g. 3000000 ticks at 10000000 per second
        // give 0.3 s.
        return static_cast<double>(now.QuadPart - m_start.QuadPart) / static_cast<double>(frequency.QuadPart);
    }

private:
    LARGE_INTEGER m_start;
};
