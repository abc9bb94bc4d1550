// The scan tool's frames: 16-byte commands and replies on the interrupt
// pipes, 4104-byte data frames on the bulk pipes. Plain bytes, no window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum CommandCode : uint8_t {
    CMD_PAGE_HEADER = 0x01,
    CMD_FINISH = 0x02,
    CMD_MAIN_IMAGE = 0x03,
    CMD_LIBRARY_IMAGE = 0x04,
    CMD_READ_PAGE = 0x06,
    CMD_FLASH_SIZE = 0x0B,
};

constexpr size_t kCommandFrameSize = 16;
constexpr size_t kReplyFrameSize = 16;
constexpr size_t kPageSize = 4096;
constexpr size_t kDataFrameSize = 4104;

using CommandFrame = std::array<uint8_t, kCommandFrameSize>;
using ReplyFrame = std::array<uint8_t, kReplyFrameSize>;
using DataFrame = std::array<uint8_t, kDataFrameSize>;

// Command frame layout: 55 AA, the code, twelve parameter bytes, the sum.
constexpr size_t kCommandCodeOffset = 2;
constexpr size_t kCommandParameterOffset = 3;
constexpr size_t kCommandSumOffset = 15;

// Reply layout: byte 2 is the command code plus 0x80; a flash-size reply
// carries the size little-endian in bytes 3-6.
constexpr size_t kReplyCodeOffset = 2;
constexpr size_t kReplySizeOffset = 3;
constexpr uint8_t kReplyCodeFlag = 0x80;

// Data frame layout: 55 AA 55 AA, the page, the 32-bit sum of bytes 0-4099
// most significant byte first.
constexpr size_t kDataPayloadOffset = 4;
constexpr size_t kDataSumOffset = 4100;

// The 8-bit sum of bytes 0-14, stored in byte 15.
uint8_t CommandSum(const CommandFrame& frame);
void SealCommand(CommandFrame& frame);

// Bytes 0-14 of a command: magic, code and parameters; the sum is left 0.
// Start frames of a download and the finish carry a page count.
CommandFrame StartFrame(CommandCode command, uint16_t pageCount);
CommandFrame PageHeaderFrame(uint16_t pageLength, uint16_t pageIndex);
// The commands of the flash reads, sealed.
CommandFrame ReadPageFrame(uint32_t address);
CommandFrame FlashSizeFrame();

// True when the reply answers `command` (byte 2 is its code plus 0x80).
bool ReplyAnswers(const ReplyFrame& reply, CommandCode command);
uint32_t FlashSizeFromReply(const ReplyFrame& reply);

// Fills `frame` with `length` (at most 4096) page bytes, zero padding,
// magic and sum.
void FillDataFrame(DataFrame& frame, const uint8_t* page, size_t length);
uint32_t DataFrameSum(const DataFrame& frame);
