/*
 * Keeps every emulator event in memory, with each event's bytes in a parallel vector at the same
 * index, and can also write each event as a text line to a file. Reset empties both vectors,
 * closes any earlier file and opens a new one only when the log is on and a path is given. Add
 * gives each event its index since the last Reset as its sequence number, and its payload size,
 * before storing it. FormatEvent turns call and item numbers into names from fixed tables, using
 * "?" for numbers outside them.
 */
#include "TraceLog.h"

#include <cstdio>

namespace emulator {

namespace {

// Only the first 32 bytes appear as hex in a text line, and longer payloads end with "..."; the
// in-memory log keeps every byte.
constexpr size_t kDataShownInText = 32;

const char* CallName(int32_t call)
{
    static const char* const names[] = {
        "SetupDiGetClassDevs", "SetupDiEnumDeviceInterfaces", "SetupDiGetDeviceInterfaceDetail(size)",
        "SetupDiGetDeviceInterfaceDetail", "SetupDiDestroyDeviceInfoList", "WinUsb_Initialize", "WinUsb_Free",
        "WinUsb_GetDescriptor", "WinUsb_QueryInterfaceSettings", "WinUsb_QueryPipe", "WinUsb_SetPipePolicy",
        "WinUsb_ReadPipe", "WinUsb_WritePipe", "WinUsb_GetOverlappedResult", "unplug", "plug"};
    // Call numbers are checked against the table size, so a negative or unknown call prints "?"
    // instead of reading past the array.
    return call >= 0 && call < static_cast<int32_t>(sizeof(names) / sizeof(names[0])) ? names[call] : "?";
}

const char* ItemName(int32_t item)
{
    static const char* const names[] = {"none", "command", "reply", "data-out", "ack", "data-in", "other"};
    return item >= 0 && item < static_cast<int32_t>(sizeof(names) / sizeof(names[0])) ? names[item] : "?";
}

} // namespace

void TraceLog::Reset(const std::string& textFile, bool on)
{
    events_.clear();
    data_.clear();
    // The earlier file is closed even when no new one follows, so a Reset with an empty path stops
    // text output.
    text_.close();
    on_ = on;
    if (on && !textFile.empty()) {
        text_.open(textFile, std::ios::out | std::ios::trunc);
    }
}

void TraceLog::Add(EmuEvent event, std::vector<uint8_t> data)
{
    // An off log assigns no sequence numbers, so turning it back on with Reset starts again at 0.
    if (!on_) {
        return;
    }
    // The sequence equals the event's position, so Event(i).sequence is i for every stored event.
    event.sequence = static_cast<uint32_t>(events_.size());
    event.dataSize = static_cast<uint32_t>(data.size());
    if (text_.is_open()) {
        // std::endl flushes each line, so the file is complete up to the last event even if the
        // run stops abruptly.
        text_ << FormatEvent(event, data) << std::endl;
    }
    events_.push_back(event);
    data_.push_back(std::move(data));
}

std::string FormatEvent(const EmuEvent& event, const std::vector<uint8_t>& data)
{
    char line[512];
    int length = std::snprintf(
        line, sizeof(line),
        "%u t=%ums tool=%d %s handle=%u pipe=0x%02X item=%s code=%d page=%d args=%u,%u,%u len=%u moved=%u "
        "timeout=%u -> %s error=%u completed=%d frame=%s",
        event.sequence, event.clockMs, event.tool, CallName(event.call), event.handle, event.pipe,
        ItemName(event.item), event.code, event.page, event.arg[0], event.arg[1], event.arg[2], event.requested,
        event.moved, event.timeoutMs, event.result ? "TRUE" : "FALSE", event.error, event.completed,
        event.frameGood ? "good" : "-");
    // A negative return from snprintf gives an empty line rather than a bad length.
    std::string text(line, length > 0 ? static_cast<size_t>(length) : 0);
    if (!data.empty()) {
        text += " data=";
        for (size_t i = 0; i < data.size() && i < kDataShownInText; ++i) {
            std::snprintf(line, sizeof(line), "%02X", data[i]);
            text += line;
        }
        if (data.size() > kDataShownInText) {
            text += "...";
        }
    }
    return text;
}

} // namespace emulator
