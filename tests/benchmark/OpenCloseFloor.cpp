/*
 * Times opening and closing one existing file, using read-write access, shared reading and
 * writing, and the overlapped flag; the first failed open ends the timing with -1.
 */
#include "OpenCloseFloor.h"

#include "Stopwatch.h"

#include <windows.h>

double TimeOpenClosePairs(const std::string& path, int pairs)
{
    const Stopwatch watch;
    for (int i = 0; i < pairs; ++i) {
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return -1.0;
        CloseHandle(file);
    }
    return watch.Seconds();
}
