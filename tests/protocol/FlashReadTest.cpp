// Learning the flash size and reading pages, checked on the wire.
#include "EmulatorTest.h"
#include "FlashRead.h"
#include "WireBytes.h"

#include <algorithm>

namespace {

// Adds nothing to EmulatorTest, so each plain test here gets scenario loading and the open-handle
// check at teardown.
class FlashRead : public EmulatorTest {};

std::vector<uint32_t> ReadPageAddresses()
{
    std::vector<uint32_t> addresses;
    for (const emu::Event& command : Transfers(EMU_WRITE, EMU_ITEM_COMMAND)) {
        // Frames shorter than 7 bytes are skipped. The top byte is widened before the shift by 24
        // so a byte of 0x80 or more does not reach the sign bit of an int.
        if (command.code == CMD_READ_PAGE && command.data.size() >= 7)
            addresses.push_back(command.data[3] | command.data[4] << 8 | command.data[5] << 16 |
                                static_cast<uint32_t>(command.data[6]) << 24);
    }
    return addresses;
}

TEST_F(FlashRead, SizeQueryOnTheWireAndItsAnswer)
{
    LoadScenario("tool flash=0x1000000");
    EXPECT_EQ(0x1000000u, ProbeFlashSize());

    const auto commands = Transfers(EMU_WRITE, EMU_ITEM_COMMAND);
    ASSERT_EQ(1u, commands.size());
    // The 16-byte frame is three leading bytes, twelve zeros and a last byte that is the low byte
    // of the sum of all before it: 0x55 + 0xAA + 0x0B = 0x10A, kept as 0x0A.
    EXPECT_EQ(WireFrame({0x55, 0xAA, 0x0B}, 12, 0x0A), commands[0].data);
    EXPECT_EQ(1000u, commands[0].timeoutMs);
    EXPECT_EQ(std::vector<uint32_t>{1000}, TimeoutsOf(EMU_READ, EMU_ITEM_REPLY));
}

struct SizeAnswer {
    const char* name;
    const char* scenario;
    uint32_t size;
};

// Prints only the name, so gtest reports a failing case by its label.
void PrintTo(const SizeAnswer& value, std::ostream* out) { *out << value.name; }

class FlashSizeAnswer : public EmulatorTestWithParam<SizeAnswer> {};

// A whole reply decides at once: no candidate is probed, whatever it says.
TEST_P(FlashSizeAnswer, IsTakenAsItStands)
{
    LoadScenario(GetParam().scenario);
    EXPECT_EQ(GetParam().size, ProbeFlashSize());
    // No read-page command at all, even when the answer is 0 or carries another reply code.
    EXPECT_TRUE(ReadPageAddresses().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, FlashSizeAnswer,
    testing::Values(SizeAnswer{"Reported", "tool flash=0x800000 reported-size=0x01000000", 0x01000000},
                    SizeAnswer{"Zero", "tool reported-size=0", 0},
                    SizeAnswer{"OtherCode", "tool\nfault item=command code=0x0B reply-code=0x86", 0}),

    [](const testing::TestParamInfo<SizeAnswer>& info) { return std::string(info.param.name); });

// readCommands is how many candidates were asked, dataReads how many data frames were then read.
struct ProbeCase {
    const char* name;
    const char* scenario;
    uint32_t size;
    size_t readCommands;
    size_t dataReads;
};

void PrintTo(const ProbeCase& value, std::ostream* out) { *out << value.name; }

class FlashProbe : public EmulatorTestWithParam<ProbeCase> {};

// Without an answer the tool's last page is tried at 32, 16, 8 and 4 MiB.
TEST_P(FlashProbe, TriesTheCandidatesInOrder)
{
    LoadScenario(GetParam().scenario);
    EXPECT_EQ(GetParam().size, ProbeFlashSize());

    // Each candidate is the last 4096-byte page below a size: 0x2000000 - 0x1000 = 0x01FFF000 for
    // 32 MiB, halving down to 4 MiB.
    const std::vector<uint32_t> candidates = {0x01FFF000, 0x00FFF000, 0x007FF000, 0x003FF000};
    const auto addresses = ReadPageAddresses();
    ASSERT_EQ(GetParam().readCommands, addresses.size());
    // The asked addresses must be a prefix of this list in this order; the size assert keeps
    // std::equal within both lists, as no case asks more than four.
    EXPECT_TRUE(std::equal(addresses.begin(), addresses.end(), candidates.begin()));
    // Only the acknowledged candidate's data frame is read, with the
    // probe's own timeout.
    std::vector<uint32_t> dataTimeouts;
    for (const emu::Event& read : emu::Calls(EMU_READ)) {
        // Reads on pipe 0x82 are the data-frame reads.
        if (read.pipe == 0x82)
            dataTimeouts.push_back(read.timeoutMs);
    }
    EXPECT_EQ(std::vector<uint32_t>(GetParam().dataReads, 2000), dataTimeouts);
}

// EightMebibytes: a tool refusing addresses beyond 8 MiB rejects the 32 and 16 MiB candidates and
// acknowledges 0x007FF000, giving three commands and one data read. ShortReply: a size reply cut
// to 8 bytes sends the probe on, and the second candidate is acknowledged. A tool serving every
// address acknowledges the first, so 32 MiB is reported though its flash is 4 MiB.
INSTANTIATE_TEST_SUITE_P(
    Candidates, FlashProbe,
    testing::Values(
        ProbeCase{"SilentToolServingEveryAddress", "tool flash=0x400000 size-reply=no", 0x2000000, 1, 1},
        ProbeCase{"EightMebibytes", "tool flash=0x800000 size-reply=no beyond-flash=refuse", 0x800000, 3, 1},
        ProbeCase{"ShortReply", "tool flash=0x1000000 beyond-flash=refuse\nfault item=reply code=0x0B moved=8",
                  0x1000000, 2, 1},
        ProbeCase{"NoneAcknowledged", "tool flash=0x100000 size-reply=no beyond-flash=refuse", 0, 4, 0},
        ProbeCase{"NoTool", "", 0, 0, 0}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST_F(FlashRead, NoToolMeansFiveCommandsNotTaken)
{
    LoadScenario("");
    EXPECT_EQ(0u, ProbeFlashSize());
    // Nothing opens, so nothing is written; every attempt is a fresh search.
    EXPECT_EQ(5u, CountCalls(EMU_GET_CLASS_DEVS));
    EXPECT_EQ(0u, CountCalls(EMU_WRITE));
}

TEST_F(FlashRead, PageReadOnTheWireAndItsPayload)
{
    LoadScenario("tool flash=0x400000");
    Bytes page(kPageSize);
    for (size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<uint8_t>(i * 13 + 1);
    ASSERT_EQ(0, EmuWriteFlash(0, 0x30000, page.data(), static_cast<uint32_t>(page.size())));

    auto frame = std::make_unique<DataFrame>();
    ASSERT_TRUE(ReadFlashPage(0x30000, *frame, kJobPageTimeoutMs));

    const auto commands = Transfers(EMU_WRITE, EMU_ITEM_COMMAND);
    ASSERT_EQ(1u, commands.size());
    // Bytes 3 to 6 hold 0x30000 little-endian; the last byte is 0x55 + 0xAA + 0x06 + 0x03 + 0x10 =
    // 0x118, kept as 0x18.
    EXPECT_EQ(WireFrame({0x55, 0xAA, 0x06, 0x00, 0x00, 0x03, 0x00, 0x00, 0x10}, 6, 0x18), commands[0].data);
    EXPECT_EQ(1000u, commands[0].timeoutMs);
    EXPECT_EQ(std::vector<uint32_t>{1000}, TimeoutsOf(EMU_READ, EMU_ITEM_REPLY));
    // Read as the jobs read a page, so their data timeout shows on the wire.
    const auto data = Transfers(EMU_READ, EMU_ITEM_DATA_IN);
    ASSERT_EQ(1u, data.size());
    EXPECT_EQ(10000u, data[0].timeoutMs);
    // The payload starts 4 bytes into the data frame.
    EXPECT_TRUE(std::equal(page.begin(), page.end(), frame->begin() + 4));
}

TEST_F(FlashRead, ProbeCandidateFrameOnTheWire)
{
    LoadScenario("tool size-reply=no");
    ProbeFlashSize();
    const auto commands = Transfers(EMU_WRITE, EMU_ITEM_COMMAND);
    ASSERT_GE(commands.size(), 2u);
    // commands[0] is the size query, so commands[1] is the first candidate; its last byte is the
    // low byte of 0x305, the sum of the bytes before it.
    EXPECT_EQ((Bytes{0x55, 0xAA, 0x06, 0x00, 0xF0, 0xFF, 0x01, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 0x05}), commands[1].data);
}

struct PageReadCase {
    const char* name;
    const char* fault;
    bool result;
    // dataRead tells whether the test's last read was on the data pipe 0x82.
    bool dataRead;
};

void PrintTo(const PageReadCase& value, std::ostream* out) { *out << value.name; }

class PageReadOutcome : public EmulatorTestWithParam<PageReadCase> {};

// The buffer holds an earlier page; it changes only where a data frame lands.
TEST_P(PageReadOutcome, DecidesByTheReplyAlone)
{
    LoadScenario(std::string("tool flash=0x400000\n") + GetParam().fault);
    auto frame = std::make_unique<DataFrame>();
    // 0xA5 stands for the earlier page; every case expects it intact.
    frame->fill(0xA5);

    EXPECT_EQ(GetParam().result, ReadFlashPage(0x1000, *frame, kJobPageTimeoutMs));
    EXPECT_EQ(GetParam().dataRead, !emu::Calls(EMU_READ).empty() && emu::Calls(EMU_READ).back().pipe == 0x82);
    EXPECT_TRUE(std::all_of(frame->begin(), frame->end(), [](uint8_t b) { return b == 0xA5; }))
        << "no data frame arrived, so nothing may have changed";
}

// Only DataNeverComes returns true: the acknowledged reply decides, and the data frame that never
// arrives does not change the result.
INSTANTIATE_TEST_SUITE_P(
    Faults, PageReadOutcome,
    testing::Values(PageReadCase{"CommandNotTaken", "fault item=command error=31", false, false},
                    PageReadCase{"NoReply", "fault item=command code=0x06 silent", false, false},
                    PageReadCase{"ShortReply", "fault item=reply code=0x06 moved=8", false, false},
                    PageReadCase{"WrongCode", "fault item=command code=0x06 reply-code=0x8B", false, false},
                    PageReadCase{"DataNeverComes", "fault pipe=bulk-in never", true, true}),
    [](const testing::TestParamInfo<PageReadCase>& info) { return std::string(info.param.name); });

// A command of which only part was written counts as taken: its reply is
// waited for. (The tool drops a cut frame, so none comes.)
void ExpectReplyAwaitedAfterFirstWrite()
{
    const auto trace = emu::Trace();
    const auto isTransfer = [](const emu::Event& e) { return e.call == EMU_WRITE || e.call == EMU_READ; };
    // Calls other than EMU_WRITE and EMU_READ are passed over; the first transfer of the whole
    // trace must be the write.
    const auto write = std::find_if(trace.begin(), trace.end(), isTransfer);
    ASSERT_NE(trace.end(), write);
    ASSERT_EQ(EMU_WRITE, write->call);
    const auto next = std::find_if(write + 1, trace.end(), isTransfer);
    ASSERT_NE(trace.end(), next);
    EXPECT_EQ(EMU_READ, next->call);
    // The next transfer must be a read on pipe 0x81, where the reply is awaited.
    EXPECT_EQ(0x81u, next->pipe);
}

TEST_F(FlashRead, ShortPageCommandCountsAsTaken)
{
    // moved=15 leaves the 16-byte command one byte short.
    LoadScenario("tool flash=0x400000\nfault item=command code=0x06 moved=15");
    auto frame = std::make_unique<DataFrame>();
    EXPECT_FALSE(ReadFlashPage(0x1000, *frame, kJobPageTimeoutMs));
    ExpectReplyAwaitedAfterFirstWrite();
}

TEST_F(FlashRead, ShortSizeQueryCountsAsTaken)
{
    LoadScenario("tool flash=0x400000\nfault item=command code=0x0B moved=8");
    ProbeFlashSize();
    ExpectReplyAwaitedAfterFirstWrite();
}

TEST_F(FlashRead, MissingDataFrameCostsTheDataTimeout)
{
    LoadScenario("tool flash=0x400000\nfault pipe=bulk-in never");
    auto frame = std::make_unique<DataFrame>();
    const uint32_t before = EmuClockMs();
    EXPECT_TRUE(ReadFlashPage(0x1000, *frame, kJobPageTimeoutMs));
    // The read still returns true, but waiting for the frame costs at least the 10000 ms job data
    // timeout on the emulated clock.
    EXPECT_GE(EmuClockMs() - before, 10000u);
}

} // namespace
