// The feedback as a user meets it: the dump and the note it leaves, the
// dialog while it runs and after, and every way it can fail.
#include "FlashRead.h"
#include "Frames.h"
#include "JobTest.h"
#include "Jobs.h"
#include "WireBytes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char kDump[] = "Feedback.bin";
const char kTemporary[] = "Feedback.bin.tmp";
const char kNote[] = "note.txt";

const std::string kNoteText =
    "Please send the current directory of the Feedback.bin file to our email:  " RZ481_SUPPORT_EMAIL
    ",  we will reply you in time,  and solve the related problems.  Thank you very much!";

constexpr uint32_t kFlashSize = 0x1000000;
constexpr uint32_t kAreaBelowTop = 0x50000;
constexpr uint32_t kAreaPages = 32;
constexpr uint32_t kAreaSize = kAreaPages * 4096;

// Bytes that change from offset to offset and run differently on every
// page, so that a page read from the wrong place or copied to the wrong
// place shows.
Bytes AreaPattern()
{
    Bytes bytes(kAreaSize);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + i / 4096 * 101 + 1);
    return bytes;
}

const Bytes kEarlierDump(200000, 0x11);
const std::string kEarlierNote = "an earlier note, longer than the one the job writes, with a line end\r\n" + kNoteText;

std::vector<uint32_t> AreaPageAddresses(uint32_t base, uint32_t pages)
{
    std::vector<uint32_t> addresses;
    for (uint32_t page = 0; page < pages; ++page)
        addresses.push_back(base + page * 4096);
    return addresses;
}

// The flash addresses of the read-page commands the tool took, in order.
std::vector<uint32_t> AskedAddresses()
{
    std::vector<uint32_t> asked;
    for (const emu::Event& command : Transfers(EMU_WRITE, EMU_ITEM_COMMAND)) {
        if (command.code != CMD_READ_PAGE || command.data.size() < kCommandFrameSize)
            continue;
        uint32_t address = 0;
        for (int byte = 3; byte >= 0; --byte)
            address = address << 8 | command.data.at(kCommandParameterOffset + static_cast<size_t>(byte));
        asked.push_back(address);
    }
    return asked;
}

// While a box is up, or while the job runs, no button can be pressed.
DialogState Busy(int bar)
{
    return {texts::kReadingFlash, bar, false, false, false, false};
}

class FeedbackJob : public JobTest {
protected:
    explicit FeedbackJob(const std::string& folderPath = "") : JobTest(folderPath) {}

    UINT Run() { return FeedbackThreadProc(&dialog.Dialog()); }

    // The area at the top of a flash of `size`, with other bytes on either
    // side of it, which must stay out of the dump.
    static void StoreArea(uint32_t size, const Bytes& area)
    {
        const uint32_t base = size - kAreaBelowTop;
        if (base >= 4096) {
            const Bytes below(4096, 0xA5);
            EmuWriteFlash(0, base - 4096, below.data(), 4096);
        }
        const Bytes above(4096, 0x5A);
        EmuWriteFlash(0, base + kAreaSize, above.data(), 4096);
        EmuWriteFlash(0, base, area.data(), static_cast<uint32_t>(area.size()));
    }

    void WriteEarlierFiles() const
    {
        folder.Write(kDump, kEarlierDump);
        folder.Write(kNote, kEarlierNote);
    }

    std::string NoteOnDisk() const
    {
        const Bytes bytes = folder.Read(kNote);
        return std::string(bytes.begin(), bytes.end());
    }

    // One box with `message`, the dialog busy while it was up with the bar
    // at `bar`, and every button back once it was closed.
    void ExpectEndedWith(const std::string& message, int bar) const
    {
        const auto shown = ShownBoxes();
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(message, shown[0].text);
        EXPECT_EQ(Busy(bar), shown[0].state);
        EXPECT_EQ(AllEnabled(texts::kReadingFlash, bar), State());
    }

    void ExpectEarlierFilesUnchanged() const
    {
        EXPECT_EQ(kEarlierDump, folder.Read(kDump));
        EXPECT_EQ(kEarlierNote, NoteOnDisk());
    }
};

struct FlashCase {
    const char* name;
    uint32_t size;
};

void PrintTo(const FlashCase& value, std::ostream* out) { *out << value.name; }

class FeedbackArea : public FeedbackJob, public testing::WithParamInterface<FlashCase> {};

// The area lies 0x50000 below the top of the flash, down to address 0 on a
// flash of just that size.
TEST_P(FeedbackArea, IsDumpedWholeAndTheNoteWritten)
{
    const uint32_t size = GetParam().size;
    LoadScenario("tool flash=" + std::to_string(size));
    const Bytes area = AreaPattern();
    StoreArea(size, area);
    EXPECT_EQ(0u, Run());

    EXPECT_EQ(AreaPageAddresses(size - kAreaBelowTop, kAreaPages), AskedAddresses());
    EXPECT_EQ(area, folder.Read(kDump));
    EXPECT_EQ(kNoteText, NoteOnDisk());
    EXPECT_FALSE(folder.Exists(kTemporary));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(AllEnabled(texts::kWelcome, 100), State());
}

INSTANTIATE_TEST_SUITE_P(Flashes, FeedbackArea,
                         testing::Values(FlashCase{"SixteenMiB", kFlashSize}, FlashCase{"JustTheArea", 0x50000}),
                         [](const testing::TestParamInfo<FlashCase>& info) { return std::string(info.param.name); });

TEST_F(FeedbackJob, DialogIsBusyWhileItRunsAndTheBarFollowsThePages)
{
    LoadScenario("tool flash=0x1000000");
    StoreArea(kFlashSize, AreaPattern());
    std::vector<DialogState> whileRunning;
    progress.OnPosition([&](int) { whileRunning.push_back(State()); });
    Run();

    // 0 as the job starts, one position after each page, 100 once the dump
    // is written.
    const std::vector<int> expected = {0,  0,  3,  6,  9,  12, 15, 18, 21, 25, 28, 31, 34, 37, 40, 43, 46,
                                       50, 53, 56, 59, 62, 65, 68, 71, 75, 78, 81, 84, 87, 90, 93, 96, 100};
    EXPECT_EQ(expected, progress.Positions());
    ASSERT_EQ(expected.size(), whileRunning.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Busy(expected[i]), whileRunning[i]) << "at position " << i;
    EXPECT_EQ(AllEnabled(texts::kWelcome, 100), State());
}

TEST_F(FeedbackJob, EarlierFilesAreReplacedWhole)
{
    LoadScenario("tool flash=0x1000000");
    const Bytes area = AreaPattern();
    StoreArea(kFlashSize, area);
    WriteEarlierFiles();
    Run();
    EXPECT_EQ(area, folder.Read(kDump));
    EXPECT_EQ(kNoteText, NoteOnDisk());
}

struct StartCase {
    const char* name;
    Bytes start;   // the area's first bytes
    uint8_t rest;  // every other byte of the area
    bool empty;
};

void PrintTo(const StartCase& value, std::ostream* out) { *out << value.name; }

class FeedbackAreaStart : public FeedbackJob, public testing::WithParamInterface<StartCase> {};

// Only the first four bytes tell an empty area.
TEST_P(FeedbackAreaStart, DecidesWhetherTheAreaIsEmpty)
{
    LoadScenario("tool flash=0x1000000");
    Bytes area(kAreaSize, GetParam().rest);
    std::copy(GetParam().start.begin(), GetParam().start.end(), area.begin());
    StoreArea(kFlashSize, area);
    WriteEarlierFiles();
    Run();

    if (GetParam().empty) {
        ExpectEndedWith(texts::kNoFeedbackData, 96);
        ExpectEarlierFilesUnchanged();
    } else {
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(area, folder.Read(kDump));
        EXPECT_EQ(kNoteText, NoteOnDisk());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, FeedbackAreaStart,
    testing::Values(StartCase{"AllErased", {}, 0xFF, true},
                    StartCase{"ErasedStartThenData", {0xFF, 0xFF, 0xFF, 0xFF}, 0x00, true},
                    StartCase{"FourthByteWritten", {0xFF, 0xFF, 0xFF, 0xFE}, 0xFF, false},
                    StartCase{"SecondByteWritten", {0xFF, 0x7F, 0xFF, 0xFF}, 0xFF, false},
                    StartCase{"FirstByteWritten", {0x00, 0xFF, 0xFF, 0xFF}, 0xFF, false}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

struct ReadFailureCase {
    const char* name;
    const char* fault;
    uint32_t pagesAsked;  // read-page commands the tool took
    int bar;
};

void PrintTo(const ReadFailureCase& value, std::ostream* out) { *out << value.name; }

class FeedbackReadFailure : public FeedbackJob, public testing::WithParamInterface<ReadFailureCase> {};

// The job stops at the page that fails, and what it read goes nowhere.
TEST_P(FeedbackReadFailure, StopsAtThatPageAndWritesNothing)
{
    LoadScenario(std::string("tool flash=0x1000000\n") + GetParam().fault);
    StoreArea(kFlashSize, AreaPattern());
    WriteEarlierFiles();
    Run();
    EXPECT_EQ(AreaPageAddresses(kFlashSize - kAreaBelowTop, GetParam().pagesAsked), AskedAddresses());
    ExpectEndedWith(texts::kConnectFailed, GetParam().bar);
    ExpectEarlierFilesUnchanged();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FeedbackReadFailure,
    testing::Values(ReadFailureCase{"RefusedAtPage10", "fault item=command code=0x06 nth=11 reply-code=0x7F", 11, 28},
                    ReadFailureCase{"UnansweredAtPage10", "fault item=command code=0x06 nth=11 silent", 11, 28},
                    ReadFailureCase{"NotTakenAtPage31", "fault call=write item=command code=0x06 nth=32 error=31",
                                    31, 93},
                    ReadFailureCase{"RefusedAtPage0", "fault item=command code=0x06 nth=1 reply-code=0x7F", 1, 0}),
    [](const testing::TestParamInfo<ReadFailureCase>& info) { return std::string(info.param.name); });

struct SmallFlashCase {
    const char* name;
    const char* scenario;
};

void PrintTo(const SmallFlashCase& value, std::ostream* out) { *out << value.name; }

class FeedbackSmallFlash : public FeedbackJob, public testing::WithParamInterface<SmallFlashCase> {};

// No whole area lies below the record area: the job asks for no page
// beyond what learning the size takes.
TEST_P(FeedbackSmallFlash, ReadsNoPage)
{
    LoadScenario(GetParam().scenario);
    ProbeFlashSize();
    const std::vector<uint32_t> probeAsked = AskedAddresses();

    LoadScenario(GetParam().scenario);
    WriteEarlierFiles();
    Run();
    EXPECT_EQ(probeAsked, AskedAddresses());
    ExpectEndedWith(texts::kConnectFailed, 0);
    ExpectEarlierFilesUnchanged();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FeedbackSmallFlash,
    testing::Values(SmallFlashCase{"OnePageShort", "tool flash=0x4F000"},
                    SmallFlashCase{"SizeNotAnswered", "tool flash=0x4F000 size-reply=no beyond-flash=refuse"}),
    [](const testing::TestParamInfo<SmallFlashCase>& info) { return std::string(info.param.name); });

struct LostFrameCase {
    const char* name;
    const char* fault;
    size_t bytesKept;  // of the page, from its start
};

void PrintTo(const LostFrameCase& value, std::ostream* out) { *out << value.name; }

class FeedbackLostFrame : public FeedbackJob, public testing::WithParamInterface<LostFrameCase> {};

// The page command was answered, so the read counts; what its data frame
// did not bring is zeros, never the page before.
TEST_P(FeedbackLostFrame, LeavesZerosWhereThePageDidNotArrive)
{
    LoadScenario(std::string("tool flash=0x1000000\n") + GetParam().fault);
    const Bytes area = AreaPattern();
    StoreArea(kFlashSize, area);
    Run();

    Bytes expected = area;
    std::fill(expected.begin() + 5 * 4096 + static_cast<long>(GetParam().bytesKept), expected.begin() + 6 * 4096, 0);
    EXPECT_EQ(expected, folder.Read(kDump));
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FeedbackLostFrame,
    testing::Values(LostFrameCase{"Never", "fault call=read item=data-in nth=6 never", 0},
                    LostFrameCase{"Short", "fault call=read item=data-in nth=6 moved=1000", 996}),
    [](const testing::TestParamInfo<LostFrameCase>& info) { return std::string(info.param.name); });

enum class Blocker { HeldOpen, HeldOpenForReading, Folder };

const char* const kBlockerNames[] = {"HeldOpen", "HeldOpenForReading", "Folder"};

void PrintTo(Blocker value, std::ostream* out) { *out << kBlockerNames[static_cast<int>(value)]; }

class FeedbackBlockedFile : public FeedbackJob, public testing::WithParamInterface<Blocker> {
protected:
    // Runs the job while another program holds the file, an earlier one,
    // open, or while a folder stands in its place. A held file is left as
    // it was.
    void RunBlocking(const char* file, const Bytes& earlier)
    {
        const std::string path = folder.PathOf(file);
        if (GetParam() == Blocker::Folder) {
            ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
            Run();
            return;
        }
        folder.Write(file, earlier);
        const DWORD share = GetParam() == Blocker::HeldOpenForReading ? FILE_SHARE_READ : 0;
        const HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        Run();
        CloseHandle(held);
        EXPECT_EQ(earlier, folder.Read(file));
    }
};

std::string BlockerName(const testing::TestParamInfo<Blocker>& info)
{
    return kBlockerNames[static_cast<int>(info.param)];
}

class FeedbackBlockedDump : public FeedbackBlockedFile {};

TEST_P(FeedbackBlockedDump, GivesTheCannotOpenMessageAndNoNote)
{
    LoadScenario("tool flash=0x1000000");
    StoreArea(kFlashSize, AreaPattern());
    RunBlocking(kDump, kEarlierDump);
    ExpectEndedWith(texts::CannotOpen(folder.PathOf(kDump)), 96);
    EXPECT_FALSE(folder.Exists(kTemporary)) << "temporary dump left behind";
    EXPECT_FALSE(folder.Exists(kNote));
}

INSTANTIATE_TEST_SUITE_P(Blockers, FeedbackBlockedDump,
                         testing::Values(Blocker::HeldOpen, Blocker::HeldOpenForReading, Blocker::Folder),
                         BlockerName);

class FeedbackBlockedNote : public FeedbackBlockedFile {};

TEST_P(FeedbackBlockedNote, GivesTheCannotOpenMessageAfterTheDump)
{
    LoadScenario("tool flash=0x1000000");
    const Bytes area = AreaPattern();
    StoreArea(kFlashSize, area);
    RunBlocking(kNote, Bytes(kEarlierNote.begin(), kEarlierNote.end()));
    ExpectEndedWith(texts::CannotOpen(folder.PathOf(kNote)), 100);
    EXPECT_EQ(area, folder.Read(kDump));
    EXPECT_FALSE(folder.Exists(kTemporary));
}

INSTANTIATE_TEST_SUITE_P(Blockers, FeedbackBlockedNote,
                         testing::Values(Blocker::HeldOpen, Blocker::HeldOpenForReading, Blocker::Folder),
                         BlockerName);

class FeedbackOnFullDisk : public FeedbackJob {
protected:
    // There the test run has made the temporary dump a link to /dev/full,
    // so writing it fails as on a full disk.
    FeedbackOnFullDisk() : FeedbackJob(WindowsPath(DISK_FULL_DIR "/feedback")) {}
};

// Wine cannot remove a link to a device, so whether the job removed its
// temporary file is not checked here; the other failures show it.
TEST_F(FeedbackOnFullDisk, LeavesTheEarlierDumpAndWritesNoNote)
{
    const auto names = folder.List();
    ASSERT_NE(names.end(), std::find(names.begin(), names.end(), kTemporary))
        << "the link is made by the test run (ctest), before this test";
    LoadScenario("tool flash=0x1000000");
    StoreArea(kFlashSize, AreaPattern());
    folder.Write(kDump, kEarlierDump);
    Run();

    ExpectEndedWith(texts::CannotOpen(folder.PathOf(kDump)), 96);
    EXPECT_EQ(kEarlierDump, folder.Read(kDump));
    EXPECT_FALSE(folder.Exists(kNote));
}

} // namespace
