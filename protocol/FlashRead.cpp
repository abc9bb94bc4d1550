#include "FlashRead.h"

#include "UsbPipe.h"

#include <memory>

namespace {

constexpr uint32_t kProbeCandidates[] = {0x2000000, 0x1000000, 0x800000, 0x400000};

// Sends a flash-read command and reads its reply. Any part of the command
// counts as taken; the reply must come whole.
bool ExchangeFlashCommand(const CommandFrame& command, ReplyFrame& reply)
{
    if (UsbWritePipe(PIPE_INTERRUPT_OUT, command.data(), kCommandFrameSize, kFlashCommandTimeoutMs) == 0)
        return false;
    reply.fill(0);
    return UsbReadPipe(PIPE_INTERRUPT_IN, reply.data(), kReplyFrameSize, kFlashCommandTimeoutMs) ==
           kReplyFrameSize;
}

} // namespace

bool ReadFlashPage(uint32_t address, DataFrame& frame, uint32_t dataTimeoutMs)
{
    ReplyFrame reply;
    if (!ExchangeFlashCommand(ReadPageFrame(address), reply) || !ReplyAnswers(reply, CMD_READ_PAGE))
        return false;
    // Neither the count nor the frame's magic and sum are looked at.
    UsbReadPipe(PIPE_BULK_IN, frame.data(), kDataFrameSize, dataTimeoutMs);
    return true;
}

uint32_t ProbeFlashSize()
{
    ReplyFrame reply;
    if (ExchangeFlashCommand(FlashSizeFrame(), reply))
        return ReplyAnswers(reply, CMD_FLASH_SIZE) ? FlashSizeFromReply(reply) : 0;

    // No answer: find the largest candidate whose last page the tool serves.
    auto scratch = std::make_unique<DataFrame>();
    for (uint32_t size : kProbeCandidates) {
        if (ReadFlashPage(size - static_cast<uint32_t>(kPageSize), *scratch, kProbePageTimeoutMs))
            return size;
    }
    return 0;
}
