// Every call into the stand-in DLLs, in order, with the bytes that moved.
// Optionally also written as text lines to a file, for runs of the real
// program that are checked from outside.
#pragma once

#include "EmulatorControl.h"

#include <fstream>
#include <string>
#include <vector>

namespace emulator {

class TraceLog {
public:
    // Empties the log; a non-empty path also starts a new text file. A log
    // that is off keeps nothing.
    void Reset(const std::string& textFile, bool on = true);
    bool On() const { return on_; }
    void Add(EmuEvent event, std::vector<uint8_t> data);
    size_t Count() const { return events_.size(); }
    const EmuEvent& Event(size_t index) const { return events_[index]; }
    const std::vector<uint8_t>& Data(size_t index) const { return data_[index]; }

private:
    std::vector<EmuEvent> events_;
    std::vector<std::vector<uint8_t>> data_;
    std::ofstream text_;
    bool on_ = true;
};

// One event as a line of text, data abridged.
std::string FormatEvent(const EmuEvent& event, const std::vector<uint8_t>& data);

} // namespace emulator
