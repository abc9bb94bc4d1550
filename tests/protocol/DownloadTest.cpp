// The image download and its command exchange, run on the real dialog from
// a job's thread, checked on the wire, on the progress bar and in the
// message boxes.
#include "DownloadPlan.h"
#include "EmulatorTest.h"
#include "MessageBoxCloser.h"
#include "ProgressRecorder.h"
#include "RunningDialog.h"
#include "WireBytes.h"
#include "resource.h"

#include <numeric>

namespace {

// The one failure text the dialog shows when an exchange with the tool fails.
const char kConnectFailed[] = "Failed to connect the tool!";

// Bytes of i × 31 + 7, so pages and offsets differ in content and a page sent out of place shows
// in the received image.
Bytes Pattern(size_t length)
{
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    return bytes;
}

// progress is declared after dialog, so it is constructed once the dialog exists and can take its
// IDC_PROGRESS control. boxes records every message box shown during a test.
class Download : public EmulatorTest {
protected:
    RunningDialog dialog;
    ProgressRecorder progress{dialog.Control(IDC_PROGRESS)};
    MessageBoxCloser boxes;

    int Send(CommandCode command, const Bytes& image)
    {
        const int length = static_cast<int>(image.size());
        // The image length is passed both as the length and as the bar's total, so positions run
        // toward 100.
        return dialog.Dialog().DownloadImage(command, image.data(), length, length);
    }

    std::vector<std::string> MessagesShown() const
    {
        std::vector<std::string> texts;
        for (const SeenMessageBox& box : boxes.Seen())
            texts.push_back(box.text);
        return texts;
    }

    // Command frames in the order the emulator saw them written.
    static std::vector<Bytes> CommandsSent()
    {
        std::vector<Bytes> frames;
        for (const emu::Event& command : Transfers(EMU_WRITE, EMU_ITEM_COMMAND))
            frames.push_back(command.data);
        return frames;
    }
};

TEST_F(Download, EmptyImageSendsOnlyItsStartFrame)
{
    LoadScenario("tool");
    // An empty image returns 0 and writes only the start frame, with page count bytes 0 and 0: no
    // data, no bar movement, no message.
    EXPECT_EQ(0, Send(CMD_MAIN_IMAGE, {}));
    EXPECT_EQ(std::vector<Bytes>{WireFrame({0x55, 0xAA, 0x03, 0x00, 0x00}, 10, 0x02)}, CommandsSent());
    EXPECT_TRUE(progress.Positions().empty());
    EXPECT_TRUE(boxes.Seen().empty());
}

TEST_F(Download, OnePageImage)
{
    LoadScenario("tool");
    const Bytes image = Pattern(4096);
    // The result is whole pages sent × 4096, so an exact page gives 4096.
    EXPECT_EQ(4096, Send(CMD_LIBRARY_IMAGE, image));

    const std::vector<Bytes> expected = {WireFrame({0x55, 0xAA, 0x04, 0x00, 0x01}, 10, 0x04),
                                         WireFrame({0x55, 0xAA, 0x01, 0x10, 0x00, 0x00, 0x00}, 8, 0x10)};
    EXPECT_EQ(expected, CommandsSent());
    // A single page moves the bar once, straight to 100.
    EXPECT_EQ(std::vector<int>{100}, progress.Positions());
    EXPECT_EQ(image, emu::ReceivedImage(0, CMD_LIBRARY_IMAGE));
}

// Each exchange runs with its own pipe timeout; the reply may take longest,
// while the tool writes its flash.
TEST_F(Download, TimeoutsOfEachExchange)
{
    LoadScenario("tool");
    Send(CMD_MAIN_IMAGE, Pattern(5000));
    // 5000 bytes make two pages, so three commands (a start frame and two page headers), three
    // replies, and two data frames with their acknowledgements.
    const std::vector<uint32_t> commands(3, 10000);
    const std::vector<uint32_t> replies(3, 20000);
    const std::vector<uint32_t> data(2, 10000);
    const std::vector<uint32_t> acks(2, 10000);
    EXPECT_EQ(commands, TimeoutsOf(EMU_WRITE, EMU_ITEM_COMMAND));
    EXPECT_EQ(replies, TimeoutsOf(EMU_READ, EMU_ITEM_REPLY));
    EXPECT_EQ(data, TimeoutsOf(EMU_WRITE, EMU_ITEM_DATA_OUT));
    EXPECT_EQ(acks, TimeoutsOf(EMU_READ, EMU_ITEM_ACK));
}

struct PagedImage {
    size_t length;
    int result;
    std::vector<int> positions;  // empty: not checked page by page
    // The last command frame written, which is the final page's header.
    Bytes lastHeader;
};

// Gives gtest a short name for the parameter instead of printing its bytes.
void PrintTo(const PagedImage& value, std::ostream* out) { *out << value.length << " bytes"; }

class DownloadPages : public Download, public testing::WithParamInterface<PagedImage> {};

TEST_P(DownloadPages, SendsEveryPageAndMovesTheBar)
{
    LoadScenario("tool flash=0x2000000");
    const Bytes image = Pattern(GetParam().length);
    // The result counts whole pages: 4097 and 5000 bytes both give 8192.
    EXPECT_EQ(GetParam().result, Send(CMD_MAIN_IMAGE, image));

    const int pages = PageCount(static_cast<int>(image.size()));
    const auto commands = CommandsSent();
    // One start command plus one header per page.
    ASSERT_EQ(static_cast<size_t>(pages) + 1, commands.size());
    // The start frame carries the page count in bytes 3 and 4, high byte first.
    EXPECT_EQ(pages >> 8, commands[0][3]);
    EXPECT_EQ(pages & 0xFF, commands[0][4]);
    EXPECT_EQ(GetParam().lastHeader, commands.back());
    EXPECT_EQ(static_cast<size_t>(pages), Transfers(EMU_WRITE, EMU_ITEM_DATA_OUT).size());
    EXPECT_EQ(image, emu::ReceivedImage(0, CMD_MAIN_IMAGE));

    const auto positions = progress.Positions();
    // The bar moves once per page.
    ASSERT_EQ(static_cast<size_t>(pages), positions.size());
    if (!GetParam().positions.empty()) {
        EXPECT_EQ(GetParam().positions, positions);
    }
    EXPECT_TRUE(boxes.Seen().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, DownloadPages,
    testing::Values(
        PagedImage{4097, 8192, {99, 199}, WireFrame({0x55, 0xAA, 0x01, 0x00, 0x01, 0x00, 0x01}, 8, 0x02)},
        PagedImage{5000, 8192, {81, 163}, WireFrame({0x55, 0xAA, 0x01, 0x03, 0x88, 0x00, 0x01}, 8, 0x8C)},
        PagedImage{409600, 409600, {}, WireFrame({0x55, 0xAA, 0x01, 0x10, 0x00, 0x00, 0x63}, 8, 0x73)}));

TEST_F(Download, PositionAfterPage57Of100IsTakenTruncated)
{
    LoadScenario("tool flash=0x2000000");
    Send(CMD_MAIN_IMAGE, Pattern(409600));
    const auto positions = progress.Positions();
    ASSERT_EQ(100u, positions.size());
    EXPECT_EQ(56, positions[56]);  // 233472 / 409600 * 100 falls just short of 57
    EXPECT_EQ(100, positions.back());
}

TEST_F(Download, LastPageIsPaddedWithZeros)
{
    LoadScenario("tool");
    const Bytes image = Pattern(4097);
    Send(CMD_MAIN_IMAGE, image);
    const auto frames = Transfers(EMU_WRITE, EMU_ITEM_DATA_OUT);
    ASSERT_EQ(2u, frames.size());
    const Bytes& last = frames[1].data;
    ASSERT_EQ(kDataFrameSize, last.size());
    // Byte 4 is the first payload byte after the four-byte prefix; the second page holds only the
    // image's last byte, and zeros fill the rest of its 4096.
    EXPECT_EQ(image.back(), last[4]);
    EXPECT_TRUE(std::all_of(last.begin() + 5, last.begin() + 4100, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(frames[1].frameGood);
}

struct SumCase {
    const char* name;
    Bytes image;
    Bytes sum;
};

void PrintTo(const SumCase& value, std::ostream* out) { *out << value.name; }

class DataFrameSum : public Download, public testing::WithParamInterface<SumCase> {};

TEST_P(DataFrameSum, StandsMostSignificantByteFirst)
{
    LoadScenario("tool");
    Send(CMD_MAIN_IMAGE, GetParam().image);
    const auto frames = Transfers(EMU_WRITE, EMU_ITEM_DATA_OUT);
    ASSERT_EQ(1u, frames.size());
    const Bytes& frame = frames[0].data;
    ASSERT_EQ(kDataFrameSize, frame.size());
    EXPECT_EQ((Bytes{0x55, 0xAA, 0x55, 0xAA}), Bytes(frame.begin(), frame.begin() + 4));
    EXPECT_EQ(GetParam().sum, Bytes(frame.begin() + 4100, frame.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, DataFrameSum,
    testing::Values(SumCase{"AllZero", Bytes(4096, 0x00), {0x00, 0x00, 0x01, 0xFE}},
                    SumCase{"Abc", {0x61, 0x62, 0x63}, {0x00, 0x00, 0x03, 0x24}},
                    SumCase{"AllOnes", Bytes(4096, 0xFF), {0x00, 0x0F, 0xF1, 0xFE}}),
    [](const testing::TestParamInfo<SumCase>& info) { return std::string(info.param.name); });

TEST_F(Download, FinishSendsItsFrameAlone)
{
    LoadScenario("tool");
    // A finish takes no image: it returns 1 after one command frame, and the emulator counts one
    // finish.
    EXPECT_EQ(1, dialog.Dialog().DownloadImage(CMD_FINISH, nullptr, 0, 0));
    EXPECT_EQ(std::vector<Bytes>{WireFrame({0x55, 0xAA, 0x02, 0x00, 0x00}, 10, 0x01)}, CommandsSent());
    EXPECT_EQ(1u, EmuFinishCount(0));
    EXPECT_TRUE(progress.Positions().empty());
}

TEST_F(Download, FinishNotTakenShowsTheFailure)
{
    // With no tool in the scenario, the finish returns -1 and shows the failure message once.
    LoadScenario("");
    EXPECT_EQ(-1, dialog.Dialog().DownloadImage(CMD_FINISH, nullptr, 0, 0));
    EXPECT_EQ(std::vector<std::string>{kConnectFailed}, MessagesShown());
}

TEST_F(Download, HeaderWriteFailingStopsBeforeThatPagesData)
{
    // The write of the fourth page's header fails. Pages 0 to 2 have been sent by then, and the
    // bar stands at 16, 33 and 50 (each 4096 × 100 / 24576, truncated).
    LoadScenario("tool flash=0x2000000\nfault call=write code=0x01 page=3 error=31");
    EXPECT_EQ(-1, Send(CMD_MAIN_IMAGE, Pattern(6 * 4096)));

    const auto data = Transfers(EMU_WRITE, EMU_ITEM_DATA_OUT);
    ASSERT_EQ(3u, data.size());
    EXPECT_EQ(2, data.back().page);
    EXPECT_EQ(std::vector<std::string>{kConnectFailed}, MessagesShown());
    EXPECT_EQ((std::vector<int>{16, 33, 50}), progress.Positions());
}

TEST_F(Download, ToolThatNeverAcknowledgesStillGetsEveryPage)
{
    // The tool never acknowledges a data frame, so each of the three pages waits out its 10000 ms;
    // the download still reports all 12288 bytes and shows no message.
    LoadScenario("tool\nfault item=data-out silent");
    const uint32_t before = EmuClockMs();
    EXPECT_EQ(3 * 4096, Send(CMD_MAIN_IMAGE, Pattern(3 * 4096)));
    EXPECT_EQ(3u, Transfers(EMU_WRITE, EMU_ITEM_DATA_OUT).size());
    // Each page waits out the acknowledgement's timeout.
    EXPECT_GE(EmuClockMs() - before, 3 * 10000u);
    EXPECT_TRUE(boxes.Seen().empty());
}

TEST_F(Download, MissingRepliesDoNotStopIt)
{
    // The first two commands get no reply; the download still goes on and reports its one page.
    LoadScenario("tool\nfault item=command silent nth=1..2");
    EXPECT_EQ(4096, Send(CMD_MAIN_IMAGE, Pattern(100)));
    EXPECT_TRUE(boxes.Seen().empty());
}

// An image whose page count does not fit the 16-bit fields is refused
// before anything reaches the tool. Its bytes are never read, so a small
// buffer stands in for it.
TEST_F(Download, ImageOfTooManyPagesIsRefusedUnsent)
{
    LoadScenario("tool");
    const uint8_t stand_in[1] = {};
    // Too many pages, or a negative length, gives -1 before any device lookup, so the buffer is
    // never read.
    EXPECT_EQ(-1, dialog.Dialog().DownloadImage(CMD_MAIN_IMAGE, stand_in, 65535 * 4096 + 1, 1));
    EXPECT_EQ(-1, dialog.Dialog().DownloadImage(CMD_MAIN_IMAGE, stand_in, -1, 1));
    EXPECT_EQ(0u, CountCalls(EMU_GET_CLASS_DEVS));
}

TEST_F(Download, NoPositionWithoutAUsableTotal)
{
    LoadScenario("tool");
    const Bytes image = Pattern(5000);
    // A total of zero or less still sends the whole image and returns 8192, but the bar is never
    // set.
    EXPECT_EQ(8192, dialog.Dialog().DownloadImage(CMD_MAIN_IMAGE, image.data(), 5000, 0));
    EXPECT_EQ(8192, dialog.Dialog().DownloadImage(CMD_MAIN_IMAGE, image.data(), 5000, -5));
    EXPECT_TRUE(progress.Positions().empty());
}

class CommandExchange : public Download {};

TEST_F(CommandExchange, WriteOfFifteenBytesFailsAndLeavesTheReply)
{
    // The write moves only 15 of the command's bytes. This counts as failure: -1, the message, the
    // reply buffer left untouched, and no read tried.
    LoadScenario("tool\nfault item=command moved=15");
    CommandFrame frame = StartFrame(CMD_MAIN_IMAGE, 2);
    ReplyFrame reply;
    reply.fill(0x5A);
    EXPECT_EQ(-1, dialog.Dialog().SendCommand(frame, reply));
    EXPECT_EQ(0x04, frame[15]) << "the sum is stored in the caller's frame";
    EXPECT_TRUE(std::all_of(reply.begin(), reply.end(), [](uint8_t b) { return b == 0x5A; }));
    EXPECT_EQ(std::vector<std::string>{kConnectFailed}, MessagesShown());
    EXPECT_EQ(0u, CountCalls(EMU_READ));
}

TEST_F(CommandExchange, ToolThatNeverAnswersGivesZeroAfterTheReplyTimeout)
{
    // With no answer, SendCommand returns 0 after the 20000 ms reply timeout and clears the reply
    // buffer; a missing reply shows no message.
    LoadScenario("tool\nfault item=command silent");
    CommandFrame frame = StartFrame(CMD_MAIN_IMAGE, 1);
    ReplyFrame reply;
    reply.fill(0x5A);
    const uint32_t before = EmuClockMs();
    EXPECT_EQ(0, dialog.Dialog().SendCommand(frame, reply));
    EXPECT_GE(EmuClockMs() - before, 20000u);
    EXPECT_TRUE(std::all_of(reply.begin(), reply.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(boxes.Seen().empty());
}

TEST_F(CommandExchange, AnyWholeReplyCounts)
{
    // A whole reply is accepted whatever its code: 16 is returned, and the code is left in
    // reply[2] for the caller.
    LoadScenario("tool\nfault item=command reply-code=0x7F");
    CommandFrame frame = StartFrame(CMD_MAIN_IMAGE, 1);
    ReplyFrame reply{};
    EXPECT_EQ(16, dialog.Dialog().SendCommand(frame, reply));
    EXPECT_EQ(0x7F, reply[2]);
}

TEST_F(CommandExchange, FailureMessageLooksAsAUserSeesIt)
{
    LoadScenario("");
    CommandFrame frame = StartFrame(CMD_MAIN_IMAGE, 1);
    ReplyFrame reply{};
    EXPECT_EQ(-1, dialog.Dialog().SendCommand(frame, reply));
    const auto seen = boxes.Seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(kConnectFailed, seen[0].text);
    // The caption, owner, icon and buttons are checked, so any change to the box's look fails
    // here.
    EXPECT_EQ("protocol_tests", seen[0].caption) << "the program's file name without its extension";
    EXPECT_EQ(dialog.Window(), seen[0].owner);
    EXPECT_FALSE(seen[0].hasIcon);
    EXPECT_EQ(1, seen[0].buttons);
}

} // namespace
