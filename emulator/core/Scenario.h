// A scenario: the tools attached, their flash contents, the faults to
// inject and where to write the trace and received images. Read from text,
// one statement a line; see emulator/README.md for the format.
#pragma once

#include "FaultRules.h"
#include "ToolConfig.h"

#include <string>
#include <vector>

namespace emulator {

struct FlashLoad {
    int tool;
    uint32_t address;
    std::string file;
};

struct Scenario {
    std::vector<ToolConfig> tools;
    std::vector<FlashLoad> loads;
    std::vector<FaultRule> faults;
    std::string traceFile;
    bool traceOff = false;  // no event is kept, nor written to traceFile
    std::string downloadsFolder;
};

// Parses scenario text; file names that are not absolute are taken from
// baseFolder. Returns "" or a message naming the line at fault.
std::string ParseScenario(const std::string& text, const std::string& baseFolder, Scenario& scenario);

} // namespace emulator
