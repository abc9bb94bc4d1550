/*
 * Turns two millisecond tick readings into whole elapsed seconds.
 */
#include "ElapsedTime.h"

int ElapsedWholeSeconds(uint32_t startTick, uint32_t endTick)
{
    // Start 4294966296, end 1000: difference 2000, result 2.
    return static_cast<int32_t>(endTick - startTick) / 1000;
}
