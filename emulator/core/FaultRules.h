// Faults injected at chosen calls. A rule names the calls it matches and
// what happens at them; each rule counts its own matches, so "the third
// page header" or "every acknowledgement from the second on" are one rule.
#pragma once

#include "EmulatorControl.h"
#include "ToolConfig.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace emulator {

// The call being made, as far as rules can see it.
struct CallSite {
    explicit CallSite(EmuCall call, int tool = -1) : call(call), tool(tool) {}

    EmuCall call;
    int tool;
    int pipe = -1;
    PipeRole role = PipeRole::None;
    int index = -1;  // enumeration member index or pipe index
    EmuItem item = EMU_ITEM_NONE;
    int code = -1;
    int page = -1;
};

struct FaultAction {
    std::optional<uint32_t> error;    // the call fails with this last error (0 allowed)
    std::optional<uint32_t> moved;    // the transfer or descriptor moves only this many bytes
    std::optional<uint32_t> delayMs;  // the transfer completes this late (or times out first)
    bool never = false;               // the transfer never completes
    bool silent = false;              // the tool takes the frame but answers nothing
    std::optional<uint8_t> replyCode; // the tool answers with this code in byte 2
    bool succeed = false;             // a call that would fail succeeds (the detail size query)
    bool unplug = false;              // the tool is unplugged once the call returns
};

struct FaultRule {
    // Matchers; an empty one matches anything. call also takes the group
    // "transfer" (read or write), given here as matchTransfer.
    std::optional<EmuCall> call;
    bool matchTransfer = false;
    std::optional<int> tool;
    std::optional<int> pipe;
    std::optional<PipeRole> role;
    std::optional<int> index;
    std::optional<EmuItem> item;
    std::optional<int> code;
    std::optional<int> page;
    // Occurrences of the match this rule acts on, counting from 1.
    uint32_t firstMatch = 1;
    uint32_t lastMatch = UINT32_MAX;
    FaultAction action;
};

class FaultRules {
public:
    void Set(std::vector<FaultRule> rules);
    // Counts the call against every rule it matches; returns the action of
    // the first of them whose occurrence window it falls in.
    FaultAction Apply(const CallSite& site);

private:
    std::vector<FaultRule> rules_;
    std::vector<uint32_t> matches_;
};

} // namespace emulator
