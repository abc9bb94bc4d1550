// The update's duration as the user is told it. Plain arithmetic.
#pragma once

#include <cstdint>

// Whole seconds between two millisecond tick readings, truncated. The
// difference is taken modulo 2^32, so a wrap of the tick count between the
// readings does no harm.
int ElapsedWholeSeconds(uint32_t startTick, uint32_t endTick);
