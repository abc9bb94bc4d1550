// UsbReadPipe and UsbWritePipe: the pipe checks, the selector, the timeout
// policy and the counts, against the stand-in WinUSB.
#include "EmulatorTest.h"
#include "UsbPipe.h"

#include <windows.h>
#include <winusb.h>

#include <array>

namespace {

// Passed as each transfer's timeout. The tests find it again in the policy call, in the transfer
// record and on the emulator clock after a read that waits.
constexpr ULONG kTimeoutMs = 1234;
// The flash-size query, a command the tool answers with 16 bytes.
const std::array<uint8_t, 16> kFlashSizeCommand = {0x55, 0xAA, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A};

// The two IN selectors; TransferSixteen reads on these and writes on the others.
bool IsReadSelector(PipeSelector selector)
{
    return selector == PIPE_INTERRUPT_IN || selector == PIPE_BULK_IN;
}

ULONG TransferSixteen(bool read, PipeSelector selector, ULONG timeoutMs = kTimeoutMs)
{
    // A copy of the command, so a read can fill it without touching the constant.
    std::array<uint8_t, 16> buffer = kFlashSizeCommand;
    return read ? UsbReadPipe(selector, buffer.data(), 16, timeoutMs)
                : UsbWritePipe(selector, buffer.data(), 16, timeoutMs);
}

// The flash-size query goes out whole and its whole reply comes back.
void ExpectFlashSizeAnswered()
{
    EXPECT_EQ(16u, UsbWritePipe(PIPE_INTERRUPT_OUT, kFlashSizeCommand.data(), 16, 1000));
    std::array<uint8_t, 16> reply = {};
    EXPECT_EQ(16u, UsbReadPipe(PIPE_INTERRUPT_IN, reply.data(), 16, 1000));
    // Byte 2 of the reply carries 0x8B, as in the FlashSizeQuery cases.
    EXPECT_EQ(0x8B, reply[2]);
}

} // namespace

struct SelectionCase {
    const char* endpoints;
    PipeSelector selector;
    // The endpoint address the selector is expected to reach.
    uint8_t pipe;
};

void PrintTo(const SelectionCase& test, std::ostream* os)
{
    *os << test.endpoints << " selector " << int{test.selector};
}

class PipeSelection : public EmulatorTestWithParam<SelectionCase> {};

TEST_P(PipeSelection, SetsTheTimeoutOnTheChosenPipeAndTransfersOnIt)
{
    const SelectionCase& test = GetParam();
    LoadScenario(std::string("tool endpoints=") + test.endpoints);
    const bool read = IsReadSelector(test.selector);
    // Nothing waits to be read, so a read runs into its timeout.
    EXPECT_EQ(read ? 0u : 16u, TransferSixteen(read, test.selector));
    EXPECT_EQ(read ? kTimeoutMs : 0u, EmuClockMs());

    // The WinUSB calls after the open, in order.
    std::vector<EmuCall> order;
    for (const emu::Event& event : emu::Trace()) {
        // Relies on every WinUSB call being numbered after EMU_INITIALIZE in EmuCall. This keeps
        // the calls from the descriptor request on and skips the SetupAPI search.
        if (event.call > EMU_INITIALIZE) {
            order.push_back(static_cast<EmuCall>(event.call));
        }
    }
    // The tool is examined first (descriptor, interface, four pipes), then the policy is set and
    // the transfer made. Only a read waits for completion, and the handle is freed last.
    std::vector<EmuCall> expected = {EMU_GET_DESCRIPTOR, EMU_QUERY_INTERFACE, EMU_QUERY_PIPE, EMU_QUERY_PIPE,
                                     EMU_QUERY_PIPE,     EMU_QUERY_PIPE,      EMU_SET_POLICY, read ? EMU_READ : EMU_WRITE};
    if (read) {
        expected.push_back(EMU_WAIT);
    }
    expected.push_back(EMU_FREE);
    EXPECT_EQ(expected, order);

    const std::vector<emu::Event> policies = emu::Calls(EMU_SET_POLICY);
    ASSERT_EQ(1u, policies.size());
    EXPECT_EQ(test.pipe, policies[0].pipe);
    EXPECT_EQ(static_cast<uint32_t>(PIPE_TRANSFER_TIMEOUT), policies[0].arg[0]);
    // PIPE_TRANSFER_TIMEOUT takes a 4-byte value, here the caller's timeout.
    EXPECT_EQ(4u, policies[0].arg[1]);
    EXPECT_EQ(kTimeoutMs, policies[0].arg[2]);

    const std::vector<emu::Event> transfers = emu::Calls(read ? EMU_READ : EMU_WRITE);
    ASSERT_EQ(1u, transfers.size());
    EXPECT_EQ(test.pipe, transfers[0].pipe);
    EXPECT_EQ(16u, transfers[0].requested);
    EXPECT_EQ(kTimeoutMs, transfers[0].timeoutMs);
}

// The second layout puts bulk OUT at index 0 and interrupt IN at index 3.
INSTANTIATE_TEST_SUITE_P(
    PipeTransfer, PipeSelection,
    ::testing::Values(SelectionCase{"int:0x81,int:0x01,bulk:0x82,bulk:0x02", PIPE_INTERRUPT_IN, 0x81},
                      SelectionCase{"int:0x81,int:0x01,bulk:0x82,bulk:0x02", PIPE_INTERRUPT_OUT, 0x01},
                      SelectionCase{"int:0x81,int:0x01,bulk:0x82,bulk:0x02", PIPE_BULK_IN, 0x82},
                      SelectionCase{"int:0x81,int:0x01,bulk:0x82,bulk:0x02", PIPE_BULK_OUT, 0x02},
                      SelectionCase{"bulk:0x03,int:0x02,bulk:0x81,int:0x84", PIPE_INTERRUPT_IN, 0x84},
                      SelectionCase{"bulk:0x03,int:0x02,bulk:0x81,int:0x84", PIPE_INTERRUPT_OUT, 0x02},
                      SelectionCase{"bulk:0x03,int:0x02,bulk:0x81,int:0x84", PIPE_BULK_IN, 0x81},
                      SelectionCase{"bulk:0x03,int:0x02,bulk:0x81,int:0x84", PIPE_BULK_OUT, 0x03}));

// Each parameter is a scenario whose interface the pipe checks reject.
class RejectedInterface : public EmulatorTestWithParam<const char*> {};

TEST_P(RejectedInterface, GivesZeroOnEveryPipeWithNothingSent)
{
    LoadScenario(GetParam());
    // Each selector opens and frees the tool on its own, hence four initializes and four frees.
    for (PipeSelector selector = 0; selector < 4; ++selector) {
        EXPECT_EQ(0u, TransferSixteen(IsReadSelector(selector), selector)) << "selector " << int{selector};
    }
    EXPECT_EQ(0u, CountCalls(EMU_SET_POLICY));
    EXPECT_EQ(0u, CountCalls(EMU_READ) + CountCalls(EMU_WRITE));
    EXPECT_EQ(4u, CountCalls(EMU_INITIALIZE));
    EXPECT_EQ(4u, CountCalls(EMU_FREE));
}

// The scenarios have three or five endpoints, two bulk INs and no bulk OUT, or a control or
// isochronous endpoint in place of an interrupt one. Others make a pipe query, the interface query
// or the descriptor read fail.
INSTANTIATE_TEST_SUITE_P(
    PipeTransfer, RejectedInterface,
    ::testing::Values("tool endpoints=int:0x81,int:0x01,bulk:0x82",
                      "tool endpoints=int:0x81,int:0x01,bulk:0x82,bulk:0x02,bulk:0x83",
                      "tool endpoints=int:0x81,int:0x01,bulk:0x82,bulk:0x83",  // two bulk IN, no bulk OUT
                      "tool endpoints=int:0x81,control:0x00,bulk:0x82,bulk:0x02",
                      "tool endpoints=iso:0x81,int:0x01,bulk:0x82,bulk:0x02",
                      "tool\nfault call=query-pipe index=2 error=31",
                      "tool\nfault call=query-interface error=31",
                      "tool\nfault call=get-descriptor moved=17",
                      "tool\nfault call=get-descriptor error=31"));

struct SelectorCase {
    bool read;
    PipeSelector selector;
};

void PrintTo(const SelectorCase& test, std::ostream* os)
{
    *os << (test.read ? "read" : "write") << " selector " << int{test.selector};
}

class RefusedSelector : public EmulatorTestWithParam<SelectorCase> {};

TEST_P(RefusedSelector, OpensExaminesAndClosesTheToolButSendsNothing)
{
    LoadScenario("tool");
    // Reading on an OUT selector, writing on an IN one, or selectors 4 and 0xFF: the tool is still
    // opened and all four pipes queried. Only then is the transfer refused, before any policy is
    // set.
    EXPECT_EQ(0u, TransferSixteen(GetParam().read, GetParam().selector));
    EXPECT_EQ(4u, CountCalls(EMU_QUERY_PIPE));
    EXPECT_EQ(0u, CountCalls(EMU_SET_POLICY));
    EXPECT_EQ(0u, CountCalls(EMU_READ) + CountCalls(EMU_WRITE));
    EXPECT_EQ(1u, CountCalls(EMU_FREE));
}

INSTANTIATE_TEST_SUITE_P(PipeTransfer, RefusedSelector,
                         ::testing::Values(SelectorCase{true, PIPE_INTERRUPT_OUT}, SelectorCase{true, PIPE_BULK_OUT},
                                           SelectorCase{true, 4}, SelectorCase{true, 0xFF},
                                           SelectorCase{false, PIPE_INTERRUPT_IN}, SelectorCase{false, PIPE_BULK_IN},
                                           SelectorCase{false, 4}, SelectorCase{false, 0xFF}));

struct WriteOutcomeCase {
    const char* fault;
    ULONG timeoutMs;
    ULONG expectedCount;
    // Emulator time when the call returns.
    uint32_t expectedClockMs;
};

void PrintTo(const WriteOutcomeCase& test, std::ostream* os)
{
    *os << test.fault << " timeout " << test.timeoutMs;
}

class WriteOutcome : public EmulatorTestWithParam<WriteOutcomeCase> {};

TEST_P(WriteOutcome, ReturnsTheCountMovedWithinTheTimeout)
{
    const WriteOutcomeCase& test = GetParam();
    LoadScenario(std::string("tool\nfault call=write ") + test.fault);
    EXPECT_EQ(test.expectedCount, TransferSixteen(false, PIPE_INTERRUPT_OUT, test.timeoutMs));
    EXPECT_EQ(test.expectedClockMs, EmuClockMs());
    const std::vector<emu::Event> writes = emu::Calls(EMU_WRITE);
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(test.timeoutMs, writes[0].timeoutMs);
}

// With a 1000 ms timeout, a write that completes after 999 ms returns 16 and leaves the clock at
// 999. One that needs 1001 ms returns 0, with the clock stopped at 1000.
INSTANTIATE_TEST_SUITE_P(
    PipeTransfer, WriteOutcome,
    ::testing::Values(WriteOutcomeCase{"moved=15", 10000, 15, 0},  // short counts are returned as they are
                      WriteOutcomeCase{"moved=0", 10000, 0, 0},
                      WriteOutcomeCase{"never", 10000, 0, 10000},  // ends when the timeout runs out
                      WriteOutcomeCase{"delay=999", 1000, 16, 999},
                      WriteOutcomeCase{"delay=1001", 1000, 0, 1000},
                      WriteOutcomeCase{"error=31", 10000, 0, 0}));

using PipeTransfer = EmulatorTest;

TEST_F(PipeTransfer, AReplyOfWhichOnlyEightBytesArriveGivesEight)
{
    LoadScenario("tool\nfault call=read moved=8");
    ASSERT_EQ(16u, UsbWritePipe(PIPE_INTERRUPT_OUT, kFlashSizeCommand.data(), 16, 1000));
    std::array<uint8_t, 16> reply = {};
    EXPECT_EQ(8u, UsbReadPipe(PIPE_INTERRUPT_IN, reply.data(), 16, 1000));
    // The eight bytes that arrived come first; bytes 8 to 15 keep the zeros the reply started
    // with.
    const std::array<uint8_t, 16> expected = {0x55, 0xAA, 0x8B, 0, 0, 0, 1, 0};
    EXPECT_EQ(expected, reply);
}

// Without the timeout policy a transfer still goes ahead; a reply that waits
// is read at once.
TEST_F(PipeTransfer, ARefusedTimeoutPolicyDoesNotStopTheTransfer)
{
    LoadScenario("tool\nfault call=set-policy error=31");
    ExpectFlashSizeAnswered();
    const std::vector<emu::Event> policies = emu::Calls(EMU_SET_POLICY);
    // Two policy calls, one for the write and one for the read, and both are refused.
    ASSERT_EQ(2u, policies.size());
    for (const emu::Event& policy : policies) {
        EXPECT_EQ(0, policy.result) << "refused";
    }
}

TEST_F(PipeTransfer, AFailedTransferIsWaitedForAtOnce)
{
    LoadScenario("tool\nfault call=write error=31");
    EXPECT_EQ(0u, TransferSixteen(false, PIPE_BULK_OUT));
    const std::vector<emu::Event> waits = emu::Calls(EMU_WAIT);
    ASSERT_EQ(1u, waits.size());
    // Even after the write reports an error, its result is waited for, with waiting enabled,
    // before 0 is returned.
    EXPECT_EQ(1u, waits[0].arg[0]) << "waiting enabled";
}

TEST_F(PipeTransfer, TransfersThatCompleteLaterReturnTheCountOfTheWait)
{
    LoadScenario("tool completion=pending");
    ExpectFlashSizeAnswered();
    for (const emu::Event& transfer : emu::Trace()) {
        if (transfer.call == EMU_READ || transfer.call == EMU_WRITE) {
            // 997 is ERROR_IO_PENDING; the count then comes from the wait, one wait per transfer.
            EXPECT_EQ(997u, transfer.error) << "the transfer was left pending";
        }
    }
    EXPECT_EQ(2u, CountCalls(EMU_WAIT));
}

TEST_F(PipeTransfer, AfterTheToolIsUnpluggedTransfersGiveZero)
{
    // The tool goes away after the second transfer. The third finds no tool, so it gives 0 without
    // a third initialize.
    LoadScenario("tool\nfault call=transfer nth=2 unplug");
    EXPECT_EQ(16u, TransferSixteen(false, PIPE_INTERRUPT_OUT));
    EXPECT_EQ(16u, TransferSixteen(false, PIPE_INTERRUPT_OUT));
    EXPECT_EQ(0u, TransferSixteen(false, PIPE_INTERRUPT_OUT));
    EXPECT_EQ(2u, CountCalls(EMU_INITIALIZE));
}

TEST_F(PipeTransfer, WithoutAToolEveryTransferGivesZero)
{
    LoadScenario("");
    for (PipeSelector selector = 0; selector < 4; ++selector) {
        EXPECT_EQ(0u, TransferSixteen(IsReadSelector(selector), selector));
    }
    // With nothing found there is no initialize and nothing to free.
    EXPECT_EQ(0u, CountCalls(EMU_INITIALIZE));
}
