// The emulated scan tool answers the device protocol: the flash-size query,
// page reads and a whole download, spoken to through the device link with
// frames built by hand.
#include "EmulatorTest.h"
#include "UsbPipe.h"

#include <numeric>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kPageSize = 4096;
constexpr size_t kDataFrameSize = 4104;

Bytes DataFrame(const Bytes& payload)
{
    Bytes frame(kDataFrameSize, 0);
    const uint8_t magic[] = {0x55, 0xAA, 0x55, 0xAA};
    std::copy(std::begin(magic), std::end(magic), frame.begin());
    std::copy(payload.begin(), payload.end(), frame.begin() + 4);
    const uint32_t sum = std::accumulate(frame.begin(), frame.begin() + 4100, 0u);
    frame[4100] = static_cast<uint8_t>(sum >> 24);
    frame[4101] = static_cast<uint8_t>(sum >> 16);
    frame[4102] = static_cast<uint8_t>(sum >> 8);
    frame[4103] = static_cast<uint8_t>(sum);
    return frame;
}

Bytes Pattern(size_t length, uint8_t seed)
{
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + seed);
    }
    return bytes;
}

ULONG Send(const Bytes& frame, PipeSelector pipe = PIPE_INTERRUPT_OUT)
{
    return UsbWritePipe(pipe, frame.data(), static_cast<ULONG>(frame.size()), 10000);
}

Bytes Receive(PipeSelector pipe, ULONG length, ULONG timeoutMs)
{
    Bytes bytes(length);
    bytes.resize(UsbReadPipe(pipe, bytes.data(), length, timeoutMs));
    return bytes;
}

Bytes ReadReply()
{
    return Receive(PIPE_INTERRUPT_IN, 16, 1000);
}

const Bytes kFlashSizeCommand = {0x55, 0xAA, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A};
const Bytes kReadPage0x30000 = {0x55, 0xAA, 0x06, 0x00, 0x00, 0x03, 0x00, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 0x18};
const Bytes kReadPage0x1FFF000 = {0x55, 0xAA, 0x06, 0x00, 0xF0, 0xFF, 0x01, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 0x05};

} // namespace

struct SizeQueryCase {
    const char* scenario;
    Bytes expectedReplyStart;  // bytes 0-6, or empty for no reply
};

void PrintTo(const SizeQueryCase& test, std::ostream* os)
{
    *os << test.scenario;
}

class FlashSizeQuery : public EmulatorTestWithParam<SizeQueryCase> {};

TEST_P(FlashSizeQuery, IsAnsweredAsTheScenarioSays)
{
    LoadScenario(GetParam().scenario);
    ASSERT_EQ(16u, Send(kFlashSizeCommand));
    const Bytes reply = ReadReply();
    const Bytes& expected = GetParam().expectedReplyStart;
    ASSERT_EQ(expected.empty() ? 0u : 16u, reply.size());
    EXPECT_EQ(expected, Bytes(reply.begin(), reply.begin() + std::min(reply.size(), expected.size())));
}

INSTANTIATE_TEST_SUITE_P(
    ScanTool, FlashSizeQuery,
    ::testing::Values(SizeQueryCase{"tool flash=0x1000000", {0x55, 0xAA, 0x8B, 0x00, 0x00, 0x00, 0x01}},
                      SizeQueryCase{"tool flash=0x2000000 reported-size=0", {0x55, 0xAA, 0x8B, 0, 0, 0, 0}},
                      SizeQueryCase{"tool size-reply=no", {}},
                      SizeQueryCase{"tool flash=0x400000\nfault call=write code=0x0B reply-code=0x86",
                                    {0x55, 0xAA, 0x86, 0x00, 0x00, 0x40, 0x00}}));

using ScanTool = EmulatorTest;

TEST_F(ScanTool, ServesAFlashPageInAChecksummedDataFrame)
{
    LoadScenario("tool flash=0x1000000");
    const Bytes page = Pattern(kPageSize, 3);
    ASSERT_EQ(0, EmuWriteFlash(0, 0x30000, page.data(), kPageSize));

    ASSERT_EQ(16u, Send(kReadPage0x30000));
    const Bytes reply = ReadReply();
    ASSERT_EQ(16u, reply.size());
    EXPECT_EQ(0x86, reply[2]);
    EXPECT_EQ(DataFrame(page), Receive(PIPE_BULK_IN, kDataFrameSize, 10000));
}

TEST_F(ScanTool, ACommandWithAWrongSumIsNotAnswered)
{
    LoadScenario("tool");
    Bytes command = kFlashSizeCommand;
    command[15] ^= 1;
    ASSERT_EQ(16u, Send(command));
    EXPECT_TRUE(ReadReply().empty());
    EXPECT_EQ(0, emu::Calls(EMU_WRITE)[0].frameGood);
}

struct BeyondFlashCase {
    const char* mode;
    int replyCode;  // -1 for no reply
    bool servesData;
};

void PrintTo(const BeyondFlashCase& test, std::ostream* os)
{
    *os << test.mode;
}

class BeyondFlash : public EmulatorTestWithParam<BeyondFlashCase> {};

TEST_P(BeyondFlash, ReadsPastTheEndAreHandledAsConfigured)
{
    LoadScenario(std::string("tool flash=0x1000000 beyond-flash=") + GetParam().mode);
    // A chip that ignores the high address lines serves 0x1FFF000 from 0xFFF000.
    const Bytes lastPage = Pattern(kPageSize, 9);
    ASSERT_EQ(0, EmuWriteFlash(0, 0xFFF000, lastPage.data(), kPageSize));

    ASSERT_EQ(16u, Send(kReadPage0x1FFF000));
    const Bytes reply = ReadReply();
    EXPECT_EQ(GetParam().replyCode < 0 ? 0u : 16u, reply.size());
    if (!reply.empty()) {
        EXPECT_EQ(GetParam().replyCode, reply[2]);
    }
    const Bytes data = Receive(PIPE_BULK_IN, kDataFrameSize, 2000);
    EXPECT_EQ(GetParam().servesData ? DataFrame(lastPage) : Bytes(), data);
}

INSTANTIATE_TEST_SUITE_P(ScanTool, BeyondFlash,
                         ::testing::Values(BeyondFlashCase{"ack", 0x86, true}, BeyondFlashCase{"silent", -1, false},
                                           BeyondFlashCase{"refuse", 0x7F, false}));

// A download as the updater sends it: start frame, then per page a header,
// a data frame and its acknowledgement, then the finish command.
class Download : public EmulatorTest {
protected:
    void SendPage(uint16_t index, const Bytes& payload, const Bytes& dataFrame)
    {
        const uint8_t length[] = {static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())};
        Bytes header = {0x55, 0xAA, 0x01, length[0], length[1], static_cast<uint8_t>(index >> 8),
                        static_cast<uint8_t>(index), 0, 0, 0, 0, 0, 0, 0, 0, 0};
        header[15] = static_cast<uint8_t>(std::accumulate(header.begin(), header.begin() + 15, 0));
        ASSERT_EQ(16u, Send(header));
        EXPECT_EQ(0x81, ReplyCode());
        ASSERT_EQ(kDataFrameSize, Send(dataFrame, PIPE_BULK_OUT));
        acks_.push_back(ReadReply());
    }

    int ReplyCode()
    {
        const Bytes reply = ReadReply();
        return reply.size() == 16 ? reply[2] : -1;
    }

    std::vector<Bytes> acks_;
};

TEST_F(Download, TheToolStoresEveryPageItAcknowledges)
{
    LoadScenario("tool");
    const Bytes image = Pattern(kPageSize + 904, 1);
    const Bytes first(image.begin(), image.begin() + kPageSize);
    const Bytes last(image.begin() + kPageSize, image.end());

    ASSERT_EQ(16u, Send({0x55, 0xAA, 0x03, 0x00, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04}));
    EXPECT_EQ(0x83, ReplyCode());
    SendPage(0, first, DataFrame(first));
    SendPage(1, last, DataFrame(last));
    ASSERT_EQ(16u, Send({0x55, 0xAA, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}));
    EXPECT_EQ(0x82, ReplyCode());

    EXPECT_EQ(image, emu::ReceivedImage(0, 0x03));
    EXPECT_TRUE(emu::ReceivedImage(0, 0x04).empty());
    EXPECT_EQ(1u, EmuFinishCount(0));
    ASSERT_EQ(2u, acks_.size());
    for (uint16_t page = 0; page < 2; ++page) {
        ASSERT_EQ(16u, acks_[page].size());
        EXPECT_EQ(0, acks_[page][3]) << "page " << page << " stored";
        EXPECT_EQ(page, acks_[page][5]);
    }
    int dataFrames = 0;
    for (const emu::Event& write : emu::Calls(EMU_WRITE)) {
        if (write.item == EMU_ITEM_DATA_OUT) {
            EXPECT_EQ(1, write.frameGood);
            EXPECT_EQ(dataFrames, write.page);
            EXPECT_EQ(0x03, write.code);
            ++dataFrames;
        }
    }
    EXPECT_EQ(2, dataFrames);
}

TEST_F(Download, ADataFrameWithAWrongSumIsAcknowledgedAsBadAndNotStored)
{
    LoadScenario("tool");
    const Bytes page = Pattern(kPageSize, 5);
    Bytes corrupt = DataFrame(page);
    corrupt[4103] ^= 1;

    ASSERT_EQ(16u, Send({0x55, 0xAA, 0x04, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04}));
    EXPECT_EQ(0x84, ReplyCode());
    SendPage(0, page, corrupt);

    ASSERT_EQ(1u, acks_.size());
    ASSERT_EQ(16u, acks_[0].size());
    EXPECT_EQ(1, acks_[0][3]) << "bad frame";
    EXPECT_TRUE(emu::ReceivedImage(0, 0x04).empty());
    const std::vector<emu::Event> writes = emu::Calls(EMU_WRITE);
    EXPECT_EQ(0, writes.back().frameGood);
}
