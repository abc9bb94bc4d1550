// The update's duration as the user is told it. Plain arithmetic.
#pragma once

#include <cstdint>

// Whole seconds between two millisecond tick readings, truncated toward
// zero. The difference is taken modulo 2^32, so a wrap of the tick count
// between the readings does no harm, and read as signed: a difference of
// 2^31 ms (24.8 days) or more cannot be told from an end before the start,
// and comes out negative.
int ElapsedWholeSeconds(uint32_t startTick, uint32_t endTick);
