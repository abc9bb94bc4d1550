// The emulated scan tool answers the device protocol: the flash-size query,
// page reads and a whole download, spoken to through the device link with
// frames built by hand.
#include "EmulatorTest.h"
#include "UsbPipe.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <numeric>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kPageSize = 4096;
// 4 magic bytes, a 4096-byte page and a 4-byte sum.
constexpr size_t kDataFrameSize = 4104;

Bytes DataFrame(const Bytes& payload)
{
    Bytes frame(kDataFrameSize, 0);
    const uint8_t magic[] = {0x55, 0xAA, 0x55, 0xAA};
    std::copy(std::begin(magic), std::end(magic), frame.begin());
    // A payload shorter than a page leaves zeros after it, as with the 904-byte second page of
    // Download, and those zeros are part of the frame and its sum.
    std::copy(payload.begin(), payload.end(), frame.begin() + 4);
    // Sums bytes 0 to 4099 (the magic and the payload area) as an unsigned 32-bit count that
    // wraps; the magic alone adds 0x1FE.
    const uint32_t sum = std::accumulate(frame.begin(), frame.begin() + 4100, 0u);
    // Most significant byte first.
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
        // Truncated to a byte: seed 3 gives 3, 10, 17 and so on, and i*7 wraps past 255. Seeds
        // that differ by one give pages that differ in every byte.
        bytes[i] = static_cast<uint8_t>(i * 7 + seed);
    }
    return bytes;
}

ULONG Send(const Bytes& frame, PipeSelector pipe = PIPE_INTERRUPT_OUT)
{
    // A 10-second timeout, for the command and data frames alike.
    return UsbWritePipe(pipe, frame.data(), static_cast<ULONG>(frame.size()), 10000);
}

Bytes Receive(PipeSelector pipe, ULONG length, ULONG timeoutMs)
{
    Bytes bytes(length);
    // Shrunk to the count read, so an empty vector means nothing arrived in time.
    bytes.resize(UsbReadPipe(pipe, bytes.data(), length, timeoutMs));
    return bytes;
}

Bytes ReadReply()
{
    // Every reply is 16 bytes long on interrupt IN.
    return Receive(PIPE_INTERRUPT_IN, 16, 1000);
}

// Each command is 16 bytes and starts 55 AA. The tool checks byte 15 against the rest, as
// ACommandWithAWrongSumIsNotAnswered shows.
const Bytes kFlashSizeCommand = {0x55, 0xAA, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A};
const Bytes kReadPage0x30000 = {0x55, 0xAA, 0x06, 0x00, 0x00, 0x03, 0x00, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 0x18};
const Bytes kReadPage0x31000 = {0x55, 0xAA, 0x06, 0x00, 0x10, 0x03, 0x00, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 0x28};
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
    // Either a full 16-byte reply or none at all.
    ASSERT_EQ(expected.empty() ? 0u : 16u, reply.size());
    // Only the leading bytes are compared; the rest of the reply goes unchecked.
    EXPECT_EQ(expected, Bytes(reply.begin(), reply.begin() + std::min(reply.size(), expected.size())));
}

// The size sits in bytes 3 to 6, least significant first: 0x1000000 gives 00 00 00 01 and 0x400000
// gives 00 00 40 00. reported-size=0 zeroes it, size-reply=no leaves no reply, and the reply-code
// fault changes only byte 2.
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
    // Fills tool 0's flash at the address kReadPage0x30000 names, before the read.
    ASSERT_EQ(0, EmuWriteFlash(0, 0x30000, page.data(), kPageSize));

    ASSERT_EQ(16u, Send(kReadPage0x30000));
    const Bytes reply = ReadReply();
    ASSERT_EQ(16u, reply.size());
    // 0x86 accepts the read, and the page then comes whole on bulk IN as a data frame.
    EXPECT_EQ(0x86, reply[2]);
    EXPECT_EQ(DataFrame(page), Receive(PIPE_BULK_IN, kDataFrameSize, 10000));
}

TEST_F(ScanTool, ACommandWithAWrongSumIsNotAnswered)
{
    LoadScenario("tool");
    Bytes command = kFlashSizeCommand;
    // Flipping the low bit of byte 15 breaks the sum. The tool then replies nothing, and its trace
    // marks the frame bad.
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
    // Only 0xFFF000 is written, while the read asks for 0x1FFF000, past the end of a
    // 0x1000000-byte flash.
    ASSERT_EQ(0, EmuWriteFlash(0, 0xFFF000, lastPage.data(), kPageSize));

    ASSERT_EQ(16u, Send(kReadPage0x1FFF000));
    const Bytes reply = ReadReply();
    EXPECT_EQ(GetParam().replyCode < 0 ? 0u : 16u, reply.size());
    if (!reply.empty()) {
        EXPECT_EQ(GetParam().replyCode, reply[2]);
    }
    // A 2-second wait; an empty result means no frame came.
    const Bytes data = Receive(PIPE_BULK_IN, kDataFrameSize, 2000);
    EXPECT_EQ(GetParam().servesData ? DataFrame(lastPage) : Bytes(), data);
}

// ack answers 0x86 and serves the wrapped page, silent gives neither reply nor data, and refuse
// replies 0x7F and serves nothing.
INSTANTIATE_TEST_SUITE_P(ScanTool, BeyondFlash,
                         ::testing::Values(BeyondFlashCase{"ack", 0x86, true}, BeyondFlashCase{"silent", -1, false},
                                           BeyondFlashCase{"refuse", 0x7F, false}));

struct StaleFrameCase {
    const char* name;
    const char* fault;  // acts on the first page read only
    bool firstPageArrives;
};

void PrintTo(const StaleFrameCase& test, std::ostream* os)
{
    *os << test.name;
}

class StaleDataFrame : public EmulatorTestWithParam<StaleFrameCase> {
protected:
    // A page read as the updater makes it: the data frame is read only
    // after a reply of 0x86.
    static Bytes ReadPage(const Bytes& command)
    {
        // Only a whole command counts as sent.
        if (Send(command) != 16u) {
            return {};
        }
        const Bytes reply = ReadReply();
        // A frame after any other reply code, or after a reply shorter than 16 bytes, is never
        // read.
        return reply.size() == 16u && reply[2] == 0x86 ? Receive(PIPE_BULK_IN, kDataFrameSize, 2000) : Bytes();
    }
};

// A page read that is refused or whose data frame is not taken leaves
// nothing behind: the next read gets its own page.
TEST_P(StaleDataFrame, NeverReachesTheNextPageRead)
{
    LoadScenario(std::string("tool flash=0x1000000\nfault ") + GetParam().fault);
    const Bytes first = Pattern(kPageSize, 5);
    const Bytes second = Pattern(kPageSize, 6);
    ASSERT_EQ(0, EmuWriteFlash(0, 0x30000, first.data(), kPageSize));
    ASSERT_EQ(0, EmuWriteFlash(0, 0x31000, second.data(), kPageSize));

    // The first page arrives only with its own reply code 0x86. The second read must get its own
    // page either way, never a leftover of the first.
    EXPECT_EQ(GetParam().firstPageArrives ? DataFrame(first) : Bytes(), ReadPage(kReadPage0x30000));
    EXPECT_EQ(DataFrame(second), ReadPage(kReadPage0x31000));
}

// The last argument turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    ScanTool, StaleDataFrame,
    ::testing::Values(StaleFrameCase{"OtherReplyCode", "item=command code=0x06 nth=1 reply-code=0x7F", false},
                      StaleFrameCase{"OwnReplyCode", "item=command code=0x06 nth=1 reply-code=0x86", true},
                      StaleFrameCase{"DataReadFails", "call=read pipe=bulk-in nth=1 error=31", false},
                      StaleFrameCase{"DataNeverComes", "call=read pipe=bulk-in nth=1 never", false},
                      StaleFrameCase{"DataLaterThanTheTimeout", "call=read pipe=bulk-in nth=1 delay=2001", false}),
    [](const ::testing::TestParamInfo<StaleFrameCase>& info) { return std::string(info.param.name); });

// A two-page download as the updater sends it, of a 5000-byte main-program
// image: each frame written, then 16 bytes read from interrupt IN (the
// reply, or after a data frame its acknowledgement).
class Download : public EmulatorTest {
protected:
    // Indexes into frames_ and reads_, one entry per step.
    enum Step { kStart, kHeader0, kData0, kHeader1, kData1, kFinish };

    // 5000 bytes of image: one full page plus 904 bytes for the second.
    Download()
        : image_(Pattern(kPageSize + 904, 1)),
          frames_{{0x55, 0xAA, 0x03, 0x00, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04},
                  {0x55, 0xAA, 0x01, 0x10, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x10},
                  DataFrame(Bytes(image_.begin(), image_.begin() + kPageSize)),
                  {0x55, 0xAA, 0x01, 0x03, 0x88, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x8C},
                  DataFrame(Bytes(image_.begin() + kPageSize, image_.end())),
                  {0x55, 0xAA, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}}
    {
    }

    // The count of every write and read, in order; reads_ keeps what each
    // read delivered.
    std::vector<ULONG> Run()
    {
        std::vector<ULONG> counts;
        for (size_t step = 0; step < frames_.size(); ++step) {
            // Data frames go to bulk OUT and all other frames to interrupt OUT.
            const bool data = step == kData0 || step == kData1;
            counts.push_back(Send(frames_[step], data ? PIPE_BULK_OUT : PIPE_INTERRUPT_OUT));
            // 20 seconds for a command's reply, 10 for a data frame's acknowledgement.
            reads_.push_back(Receive(PIPE_INTERRUPT_IN, 16, data ? 10000 : 20000));
            counts.push_back(static_cast<ULONG>(reads_.back().size()));
        }
        return counts;
    }

    const Bytes image_;
    // Not const, so a test can spoil a frame before calling Run.
    std::vector<Bytes> frames_;
    // Run appends one entry per step and never clears, so each test calls Run once and indexes by
    // Step.
    std::vector<Bytes> reads_;
};

// One count per write and per read: 16 for each command and reply, 4104 for each data frame.
const std::vector<ULONG> kWholeDownload = {16, 16, 16, 16, 4104, 16, 16, 16, 4104, 16, 16, 16};

TEST_F(Download, TheToolAnswersEveryFrameAndStoresTheImage)
{
    LoadScenario("tool");
    ASSERT_EQ(kWholeDownload, Run());
    // Each step has its own reply code; both data frames are acknowledged with 0x81, like the
    // headers.
    const std::vector<int> replyCodes = {0x83, 0x81, 0x81, 0x81, 0x81, 0x82};
    for (size_t step = 0; step < replyCodes.size(); ++step) {
        EXPECT_EQ(replyCodes[step], reads_[step][2]) << "step " << step;
    }
    for (const Step ack : {kData0, kData1}) {
        EXPECT_EQ(0, reads_[ack][3]) << "page stored";
        // Byte 3 says whether the page was stored, and byte 5 which page it was.
        EXPECT_EQ(ack == kData0 ? 0 : 1, reads_[ack][5]) << "page index";
    }
    // Only the 5000 image bytes are kept, not the zeros padding the second frame.
    EXPECT_EQ(image_, emu::ReceivedImage(0, 0x03));
    EXPECT_TRUE(emu::ReceivedImage(0, 0x04).empty());
    EXPECT_EQ(1u, EmuFinishCount(0));

    int page = 0;
    for (const emu::Event& write : emu::Calls(EMU_WRITE)) {
        // The page counter runs over data frames only and must reach 2.
        if (write.item == EMU_ITEM_DATA_OUT) {
            EXPECT_EQ(1, write.frameGood);
            EXPECT_EQ(0x03, write.code);
            EXPECT_EQ(page++, write.page);
        }
    }
    EXPECT_EQ(2, page);
}

TEST_F(Download, ADataFrameWithAWrongSumIsAcknowledgedAsBadAndNotStored)
{
    LoadScenario("tool");
    // The low bit of the last sum byte of page 1's frame.
    frames_[kData1][4103] ^= 1;
    ASSERT_EQ(kWholeDownload, Run());
    EXPECT_EQ(1, reads_[kData1][3]) << "bad frame";
    EXPECT_EQ(Bytes(image_.begin(), image_.begin() + kPageSize), emu::ReceivedImage(0, 0x03));
    // Each step writes exactly once, so write number kData1 is page 1's data frame.
    EXPECT_EQ(0, emu::Calls(EMU_WRITE)[kData1].frameGood);
}

// For long runs the tool keeps neither the trace nor the images, and still
// checks and answers every frame as before.
TEST_F(Download, WithoutTraceOrKeptImagesTheToolAnswersAlike)
{
    LoadScenario("tool keep-downloads=no\ntrace off");
    frames_[kData1][4103] ^= 1;
    ASSERT_EQ(kWholeDownload, Run());
    EXPECT_EQ(0, reads_[kData0][3]) << "page stored";
    EXPECT_EQ(1, reads_[kData1][3]) << "bad frame";
    EXPECT_EQ(0u, EmuTraceCount());
    // Given no buffer, it returns only the size: 4096, the first page alone, because the second
    // frame was bad.
    EXPECT_EQ(kPageSize, EmuReceivedImage(0, 0x03, nullptr, 0)) << "the size of what was taken";
    EXPECT_EQ(1u, EmuFinishCount(0));
}

TEST_F(Download, TheTraceAndTheReceivedImagesCanGoToFiles)
{
    // Named after the process id, so test programs running at once do not share a folder.
    const std::string folder = "outputs-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    LoadScenario("tool\ntrace file=" + folder + "\\trace.txt\ndownloads folder=" + folder);
    ASSERT_EQ(kWholeDownload, Run());

    std::ifstream received(folder + "\\tool0-main.bin", std::ios::binary);
    EXPECT_EQ(image_, Bytes(std::istreambuf_iterator<char>(received), std::istreambuf_iterator<char>()));
    std::ifstream trace(folder + "\\trace.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(trace, line);) {
        lines.push_back(line);
    }
    // One line per trace event; the last line is the final WinUSB free.
    EXPECT_EQ(emu::Trace().size(), lines.size());
    EXPECT_NE(std::string::npos, lines.back().find("WinUsb_Free"));

    // The streams are closed first so that the files can be deleted.
    received.close();
    trace.close();
    LoadScenario("");  // lets go of the trace file
    DeleteFileA((folder + "\\tool0-main.bin").c_str());
    DeleteFileA((folder + "\\tool0-library.bin").c_str());
    DeleteFileA((folder + "\\trace.txt").c_str());
    // Succeeds only if the folder is empty, so any file left behind fails the test.
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str()));
}

struct DownloadFaultCase {
    const char* fault;
    std::vector<ULONG> counts;
};

void PrintTo(const DownloadFaultCase& test, std::ostream* os)
{
    *os << test.fault;
}

// Adds the parameter to the Download fixture and keeps its frames and Run.
class DownloadFault : public Download, public ::testing::WithParamInterface<DownloadFaultCase> {};

// The counts follow the steps: start, reply, header 0, reply, data 0, ack,
// header 1, reply, data 1, ack, finish, reply.
TEST_P(DownloadFault, StrikesTheStepsItNames)
{
    LoadScenario(std::string("tool\nfault ") + GetParam().fault);
    EXPECT_EQ(GetParam().counts, Run());
}

// data-out silent drops both acknowledgements, and moved=8 on the second reply to a 0x01 header
// leaves 8 at index 7. nth=7 unplug lets the seventh transfer, header 1 at index 6, go out, and
// every later count is 0.
INSTANTIATE_TEST_SUITE_P(
    ScanTool, DownloadFault,
    ::testing::Values(
        // Without its header the page's data frame is taken but not stored.
        DownloadFaultCase{"call=write code=0x01 page=1 error=31", {16, 16, 16, 16, 4104, 16, 0, 0, 4104, 16, 16, 16}},
        DownloadFaultCase{"item=command code=0x03 silent", {16, 0, 16, 16, 4104, 16, 16, 16, 4104, 16, 16, 16}},
        DownloadFaultCase{"item=data-out silent", {16, 16, 16, 16, 4104, 0, 16, 16, 4104, 0, 16, 16}},
        DownloadFaultCase{"item=reply code=0x01 nth=2 moved=8", {16, 16, 16, 16, 4104, 16, 16, 8, 4104, 16, 16, 16}},
        // A header cut short is no frame to the tool, so it goes unanswered.
        DownloadFaultCase{"call=write code=0x01 moved=15", {16, 16, 15, 0, 4104, 16, 15, 0, 4104, 16, 16, 16}},
        // An acknowledgement never read stays waiting for the next read.
        DownloadFaultCase{"item=ack nth=2 never", {16, 16, 16, 16, 4104, 16, 16, 16, 4104, 0, 16, 16}},
        DownloadFaultCase{"call=transfer nth=7 unplug", {16, 16, 16, 16, 4104, 16, 16, 0, 0, 0, 0, 0}}));
