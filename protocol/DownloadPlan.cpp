/*
 * Does the page and progress arithmetic in 64-bit integers or double, so lengths near INT_MAX do
 * not overflow on the way.
 */
#include "DownloadPlan.h"

#include "Frames.h"

#include <climits>

int PageCount(int length)
{
    // Example: 4097 bytes give (4097 + 4095) / 4096 = 2 pages, and 0 bytes give 0 pages.
    return static_cast<int>((static_cast<int64_t>(length) + kPageSize - 1) / kPageSize);
}

bool ImageFits(int length)
{
    return length >= 0 && PageCount(length) <= kMaxImagePages;
}

int PageLength(int length, int index)
{
    const int64_t remaining = static_cast<int64_t>(length) - static_cast<int64_t>(index) * kPageSize;
    // Example: length 5000 at index 1 leaves 904 bytes, so that page is 904 long.
    return remaining < static_cast<int64_t>(kPageSize) ? static_cast<int>(remaining) : static_cast<int>(kPageSize);
}

std::optional<int> ProgressPosition(int64_t sent, int total)
{
    if (total <= 0)
        return std::nullopt;
    const double position = static_cast<double>(sent) / static_cast<double>(total) * 100.0;
    if (position >= static_cast<double>(INT_MAX) + 1.0)
        return std::nullopt;
    return static_cast<int>(position);
}
