/*
 * Builds the tool's frames byte by byte and reads its replies. Every command starts zeroed, with
 * the magic and the code. Only the read-page and flash-size builders seal it with the sum, so
 * start and page-header frames still need SealCommand after they are built. Data frames are
 * cleared, stamped with the doubled magic, filled with the page and closed with a big-endian sum.
 */
#include "Frames.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr uint8_t kMagic[] = {0x55, 0xAA};

CommandFrame NewCommand(CommandCode command)
{
    // Value-initialised, so the unused parameter bytes and the sum byte start at 0.
    CommandFrame frame{};
    frame[0] = kMagic[0];
    frame[1] = kMagic[1];
    frame[kCommandCodeOffset] = command;
    return frame;
}

void PutBigEndian16(uint8_t* at, uint16_t value)
{
    // Big-endian: 0x1234 is stored as 12 34.
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

} // namespace

uint8_t CommandSum(const CommandFrame& frame)
{
    // Summed as unsigned and cut to 8 bits: the flash-size frame gives 0x55 + 0xAA + 0x0B = 0x10A,
    // stored as 0x0A.
    return static_cast<uint8_t>(std::accumulate(frame.begin(), frame.begin() + kCommandSumOffset, 0u));
}

void SealCommand(CommandFrame& frame)
{
    frame[kCommandSumOffset] = CommandSum(frame);
}

CommandFrame StartFrame(CommandCode command, uint16_t pageCount)
{
    CommandFrame frame = NewCommand(command);
    PutBigEndian16(&frame[kCommandParameterOffset], pageCount);
    return frame;
}

CommandFrame PageHeaderFrame(uint16_t pageLength, uint16_t pageIndex)
{
    CommandFrame frame = NewCommand(CMD_PAGE_HEADER);
    PutBigEndian16(&frame[kCommandParameterOffset], pageLength);
    PutBigEndian16(&frame[kCommandParameterOffset + 2], pageIndex);
    return frame;
}

CommandFrame ReadPageFrame(uint32_t address)
{
    CommandFrame frame = NewCommand(CMD_READ_PAGE);
    // Little-endian here: the address in bytes 3-6, the length in 7-8.
    for (size_t i = 0; i < 4; ++i)
        frame[kCommandParameterOffset + i] = static_cast<uint8_t>(address >> (8 * i));
    // 4096 is 0x1000, so bytes 7 and 8 are 00 10.
    frame[kCommandParameterOffset + 4] = static_cast<uint8_t>(kPageSize);
    frame[kCommandParameterOffset + 5] = static_cast<uint8_t>(kPageSize >> 8);
    SealCommand(frame);
    return frame;
}

CommandFrame FlashSizeFrame()
{
    CommandFrame frame = NewCommand(CMD_FLASH_SIZE);
    SealCommand(frame);
    return frame;
}

bool ReplyAnswers(const ReplyFrame& reply, CommandCode command)
{
    // The cast matters because command | 0x80 is an int; for CMD_READ_PAGE it is 0x86.
    return reply[kReplyCodeOffset] == static_cast<uint8_t>(command | kReplyCodeFlag);
}

uint32_t FlashSizeFromReply(const ReplyFrame& reply)
{
    uint32_t size = 0;
    for (size_t i = 0; i < 4; ++i)
        size |= static_cast<uint32_t>(reply[kReplySizeOffset + i]) << (8 * i);
    return size;
}

void FillDataFrame(DataFrame& frame, const uint8_t* page, size_t length)
{
    // Cleared first, so a short page leaves zeros after it, and those zeros enter the sum.
    frame.fill(0);
    frame[0] = frame[2] = kMagic[0];
    frame[1] = frame[3] = kMagic[1];
    std::copy(page, page + std::min(length, kPageSize), frame.begin() + kDataPayloadOffset);
    const uint32_t sum = DataFrameSum(frame);
    for (size_t i = 0; i < 4; ++i)
        frame[kDataSumOffset + i] = static_cast<uint8_t>(sum >> (24 - 8 * i));
}

uint32_t DataFrameSum(const DataFrame& frame)
{
    // At most 4100 x 255, so it never wraps.
    return std::accumulate(frame.begin(), frame.begin() + kDataSumOffset, 0u);
}
