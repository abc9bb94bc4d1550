// Frames as they stand on the wire, written the way one reads them in a
// capture: some leading bytes, a run of zeros, the sum.
#pragma once

#include "EmulatorControl.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes WireFrame(std::initializer_list<uint8_t> leading, size_t zeros, uint8_t sum)
{
    Bytes frame(leading);
    frame.insert(frame.end(), zeros, 0);
    frame.push_back(sum);
    return frame;
}

// The transfers of one kind that reached the tool, in order.
inline std::vector<emu::Event> Transfers(EmuCall call, EmuItem item)
{
    std::vector<emu::Event> matching;
    for (emu::Event& event : emu::Calls(call))
        if (event.item == item)
            matching.push_back(std::move(event));
    return matching;
}

// The pipe timeout in force for each transfer of a kind.
inline std::vector<uint32_t> TimeoutsOf(EmuCall call, EmuItem item)
{
    std::vector<uint32_t> timeouts;
    for (const emu::Event& event : Transfers(call, item))
        timeouts.push_back(event.timeoutMs);
    return timeouts;
}
