// The scan tool's firmware: it answers command frames, serves flash pages
// and takes downloads. It sees only the bytes that reach it.
#pragma once

#include "EmulatorControl.h"
#include "Flash.h"
#include "ToolConfig.h"
#include "WireFormat.h"

#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace emulator {

// What a transfer carries, for the trace and for matching fault rules.
struct Classification {
    EmuItem item = EMU_ITEM_NONE;
    int code = -1;
    int page = -1;
};

// A frame waiting on an IN pipe.
struct Message {
    Classification kind;
    std::vector<uint8_t> bytes;
};

// How the tool answers a frame it takes; a fault rule may change it.
struct Answer {
    bool silent = false;               // act on it, answer nothing
    std::optional<uint8_t> replyCode;  // answer with this byte 2 instead
};

class ScanTool {
public:
    explicit ScanTool(const ToolConfig& config);

    const ToolConfig& Config() const { return config_; }
    Flash& FlashMemory() { return flash_; }
    std::vector<uint8_t> DeviceDescriptor() const;
    PipeRole RoleOf(uint8_t pipeId) const;

    Classification ClassifyWrite(PipeRole role, const std::vector<uint8_t>& bytes) const;
    const Message* NextRead(PipeRole role) const;
    Message TakeRead(PipeRole role);
    // Takes bytes written to an OUT pipe; true when they formed a good frame.
    bool Receive(PipeRole role, const std::vector<uint8_t>& bytes, const Answer& answer);
    // Unplugging loses whatever was waiting to be read and any half download.
    void Reset();

    // Empty when the tool keeps no downloads; the size is counted anyway.
    const std::vector<uint8_t>& ReceivedImage(int command) const;
    uint32_t ReceivedSize(int command) const;
    uint32_t FinishCount() const { return finishCount_; }

private:
    struct PageHeader {
        uint16_t length;
        uint16_t index;
    };

    bool ReceiveCommand(const std::vector<uint8_t>& frame, const Answer& answer);
    bool ReceiveDataFrame(const std::vector<uint8_t>& frame, const Answer& answer);
    void Store(const std::vector<uint8_t>& frame, const PageHeader& header);
    void ServePage(const uint8_t* parameters, const Answer& answer);
    void Reply(uint8_t command, const std::vector<uint8_t>& parameters, const Answer& answer);
    void Queue(std::deque<Message>& queue, Classification kind, std::vector<uint8_t> bytes, const Answer& answer);

    ToolConfig config_;
    Flash flash_;
    std::deque<Message> interruptIn_;
    std::deque<Message> bulkIn_;
    int currentImage_ = -1;
    std::optional<PageHeader> header_;
    std::map<int, std::vector<uint8_t>> images_;
    std::map<int, size_t> imageSizes_;
    uint32_t finishCount_ = 0;
};

} // namespace emulator
