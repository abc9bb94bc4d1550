// Frames as they stand on the wire, written the way one reads them in a
// capture: some leading bytes, a run of zeros, the sum.
#pragma once

#include "EmulatorControl.h"
#include "Frames.h"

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

// The flash addresses of the read-page commands the tool took, in order.
inline std::vector<uint32_t> AskedAddresses()
{
    std::vector<uint32_t> asked;
    for (const emu::Event& command : Transfers(EMU_WRITE, EMU_ITEM_COMMAND)) {
        if (command.code != CMD_READ_PAGE || command.data.size() < kCommandFrameSize)
            continue;
        uint32_t address = 0;
        for (int byte = 3; byte >= 0; --byte)
            address = address << 8 | command.data.at(kCommandParameterOffset + static_cast<size_t>(byte));
        asked.push_back(address);
    }
    return asked;
}

// The addresses of `pages` pages one after another from `first`.
inline std::vector<uint32_t> AreaPageAddresses(uint32_t first, uint32_t pages)
{
    std::vector<uint32_t> addresses;
    for (uint32_t page = 0; page < pages; ++page)
        addresses.push_back(first + page * 4096);
    return addresses;
}
