// Every transfer each job makes with the tool, in order, with the pipe it
// uses and the timeout in force on that pipe.
#include "JobTest.h"
#include "Jobs.h"
#include "Steps.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kInterruptIn = 0x81;
constexpr uint32_t kInterruptOut = 0x01;
constexpr uint32_t kBulkIn = 0x82;
constexpr uint32_t kBulkOut = 0x02;

std::string PipeName(uint32_t pipe)
{
    switch (pipe) {
    case kInterruptIn:
        return "interrupt IN";
    case kInterruptOut:
        return "interrupt OUT";
    case kBulkIn:
        return "bulk IN";
    case kBulkOut:
        return "bulk OUT";
    default:
        return "pipe " + std::to_string(pipe);
    }
}

std::string Write(uint32_t pipe, uint32_t timeoutMs)
{
    return "write " + PipeName(pipe) + ", " + std::to_string(timeoutMs) + " ms";
}

std::string Read(uint32_t pipe, uint32_t timeoutMs)
{
    return "read " + PipeName(pipe) + ", " + std::to_string(timeoutMs) + " ms";
}

// What the tool saw, whether each transfer moved anything or not.
Steps TransfersMade()
{
    Steps made;
    for (const emu::Event& event : emu::Trace()) {
        if (event.call == EMU_WRITE)
            made.push_back(Write(event.pipe, event.timeoutMs));
        else if (event.call == EMU_READ)
            made.push_back(Read(event.pipe, event.timeoutMs));
    }
    return made;
}

// The download's: a command and its reply, and a page's data frame and
// its acknowledgement.
const Steps kCommand = {Write(kInterruptOut, 10000), Read(kInterruptIn, 20000)};
const Steps kPageOut = Concat({kCommand, {Write(kBulkOut, 10000), Read(kInterruptIn, 10000)}});
// The flash reads': a command and its reply, and a page's data frame.
const Steps kQuery = {Write(kInterruptOut, 1000), Read(kInterruptIn, 1000)};
const Steps kJobPageIn = Concat({kQuery, {Read(kBulkIn, 10000)}});
// The size not answered: the probe finds no 32 MiB page, then reads the
// last page of 16 MiB.
const Steps kSizeProbed = Concat({kQuery, kQuery, kQuery, {Read(kBulkIn, 2000)}});
const char kSizeNotAnswered[] = "tool flash=0x1000000 size-reply=no beyond-flash=refuse";

struct TransferCase {
    const char* name;
    UINT (*job)(LPVOID dialog);
    const char* scenario;
    Steps expected;
};

void PrintTo(const TransferCase& value, std::ostream* out) { *out << value.name; }

class JobTransfers : public JobTest, public testing::WithParamInterface<TransferCase> {};

// The images the update needs are there for every job; the reading jobs
// find neither records nor feedback, which ends them after their reads.
TEST_P(JobTransfers, UseTheirPipesWithTheirTimeouts)
{
    LoadScenario(GetParam().scenario);
    folder.Write("bin\\McuCode.bin", Bytes(4096, 0x3C));
    folder.Write("bin\\ExtFlashDat.bin", Bytes(4096, 0xC3));
    GetParam().job(&dialog.Dialog());
    EXPECT_TRUE(SameSteps(GetParam().expected, TransfersMade()));
    EXPECT_EQ(1u, Messages().size());
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, JobTransfers,
    testing::Values(
        // The main image's start and page, the library's, then the finish.
        TransferCase{"Update", UpgradeThreadProc, "tool", Concat({kCommand, kPageOut, kCommand, kPageOut, kCommand})},
        TransferCase{"Review", ReviewPrintThreadProc, "tool flash=0x1000000",
                     Concat({kQuery, Repeated(kJobPageIn, 30)})},
        TransferCase{"ReviewAfterProbing", ReviewPrintThreadProc, kSizeNotAnswered,
                     Concat({kSizeProbed, Repeated(kJobPageIn, 30)})},
        TransferCase{"Feedback", FeedbackThreadProc, "tool flash=0x1000000",
                     Concat({kQuery, Repeated(kJobPageIn, 32)})},
        TransferCase{"FeedbackAfterProbing", FeedbackThreadProc, kSizeNotAnswered,
                     Concat({kSizeProbed, Repeated(kJobPageIn, 32)})}),
    [](const testing::TestParamInfo<TransferCase>& info) { return std::string(info.param.name); });

} // namespace
