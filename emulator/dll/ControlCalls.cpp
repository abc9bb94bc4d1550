// The control and trace calls of EmulatorControl.h.
#include "EmulatorControl.h"

#include "Emulator.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsTool(EmulatorState& state, int tool)
{
    // Every per-tool control call checks here before indexing the bus, whose Tool and DevicePath
    // index without a bounds check; negative and too-large indices both fail.
    return tool >= 0 && static_cast<size_t>(tool) < state.bus.ToolCount();
}

// Copies what fits of bytes to buffer; returns the whole size.
uint32_t CopyOut(const std::vector<uint8_t>& bytes, void* buffer, uint32_t size)
{
    // A null buffer makes the call a size query: nothing is copied, but the full size is still
    // returned, so a caller can ask first and then supply room.
    if (buffer) {
        std::memcpy(buffer, bytes.data(), std::min<size_t>(bytes.size(), size));
    }
    return static_cast<uint32_t>(bytes.size());
}

} // namespace

int EmuLoadScenario(const char* text, char* error, uint32_t errorSize)
{
    // Parsed with an empty base folder, unlike the startup file, which passes its own folder.
    const std::string problem = WithEmulator([&](EmulatorState& state) { return LoadScenario(state, text, ""); });
    if (error && errorSize > 0) {
        // The message is cut to errorSize - 1 characters and terminated; with errorSize 0 nothing
        // is written.
        error[problem.copy(error, errorSize - 1)] = '\0';
    }
    return problem.empty() ? 0 : -1;
}

uint32_t EmuTraceCount()
{
    return WithEmulator([](EmulatorState& state) { return static_cast<uint32_t>(state.bus.Trace().Count()); });
}

int EmuTraceEvent(uint32_t index, EmuEvent* event)
{
    return WithEmulator([&](EmulatorState& state) {
        // An index past the end returns -1 and leaves *event as it was.
        if (index >= state.bus.Trace().Count()) {
            return -1;
        }
        *event = state.bus.Trace().Event(index);
        return 0;
    });
}

uint32_t EmuTraceData(uint32_t index, void* buffer, uint32_t size)
{
    return WithEmulator([&](EmulatorState& state) {
        // An out-of-range index reports size 0, the same as an event with no data.
        return index < state.bus.Trace().Count() ? CopyOut(state.bus.Trace().Data(index), buffer, size) : 0u;
    });
}

uint32_t EmuClockMs()
{
    return WithEmulator([](EmulatorState& state) { return state.bus.ClockMs(); });
}

EmuHandleCounts EmuOpenHandles()
{
    return WithEmulator([](EmulatorState& state) {
        // Counts the info sets and WinUSB handles the bus still holds, plus the device files
        // someone still holds open.
        return EmuHandleCounts{state.bus.OpenInfoSets(), state.bus.OpenInterfaces(), state.files.StillOpen()};
    });
}

uint32_t EmuDevicePath(int tool, char* buffer, uint32_t size)
{
    return WithEmulator([&](EmulatorState& state) {
        // An unknown tool reads as an empty path, so the call returns 0 and the buffer gets an
        // empty string.
        const std::string path = IsTool(state, tool) ? state.bus.DevicePath(tool) : std::string();
        if (buffer && size > 0) {
            // The path is cut and terminated the same way as the error text, and the full length
            // is returned so a caller can tell it was cut.
            buffer[path.copy(buffer, size - 1)] = '\0';
        }
        return static_cast<uint32_t>(path.size());
    });
}

int EmuWriteFlash(int tool, uint32_t address, const void* bytes, uint32_t length)
{
    return WithEmulator([&](EmulatorState& state) {
        if (!IsTool(state, tool)) {
            return -1;
        }
        const uint8_t* first = static_cast<const uint8_t*>(bytes);
        state.bus.Tool(tool).FlashMemory().Write(address, std::vector<uint8_t>(first, first + length));
        return 0;
    });
}

int EmuReadFlash(int tool, uint32_t address, void* bytes, uint32_t length)
{
    return WithEmulator([&](EmulatorState& state) {
        if (!IsTool(state, tool)) {
            return -1;
        }
        // Whatever Read returns is copied, capped at length bytes.
        CopyOut(state.bus.Tool(tool).FlashMemory().Read(address, length), bytes, length);
        return 0;
    });
}

uint32_t EmuReceivedImage(int tool, int command, void* buffer, uint32_t size)
{
    return WithEmulator([&](EmulatorState& state) {
        if (!IsTool(state, tool)) {
            return 0u;
        }
        const emulator::ScanTool& scanTool = state.bus.Tool(tool);
        // A tool that keeps no downloads has only the size to give.
        return scanTool.Config().keepDownloads ? CopyOut(scanTool.ReceivedImage(command), buffer, size)
                                               : scanTool.ReceivedSize(command);
    });
}

uint32_t EmuFinishCount(int tool)
{
    // An unknown tool reads as 0 finishes rather than as an error.
    return WithEmulator(
        [&](EmulatorState& state) { return IsTool(state, tool) ? state.bus.Tool(tool).FinishCount() : 0u; });
}

int EmuSetAttached(int tool, int attached)
{
    return WithEmulator([&](EmulatorState& state) {
        if (!IsTool(state, tool)) {
            return -1;
        }
        // Any nonzero value counts as attached.
        state.bus.SetAttached(tool, attached != 0);
        return 0;
    });
}
