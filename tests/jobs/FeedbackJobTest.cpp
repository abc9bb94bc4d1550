// The feedback as a user meets it: the dump and the note it leaves, the
// dialog while it runs and after, and every way it can fail.
#include "FeedbackJobFixture.h"
#include "FlashRead.h"
#include "Frames.h"
#include "WireBytes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string kNoteText =
    "Please send the current directory of the Feedback.bin file to our email:  " RZ481_SUPPORT_EMAIL
    ",  we will reply you in time,  and solve the related problems.  Thank you very much!";

const Bytes kEarlierDump(200000, 0x11);
const std::string kEarlierNote = "an earlier note, longer than the one the job writes, with a line end\r\n" + kNoteText;

class FeedbackJob : public FeedbackJobFixture {
protected:
    explicit FeedbackJob(const std::string& folderPath = "") : FeedbackJobFixture(folderPath) {}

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

    void ExpectEarlierFilesUnchanged() const
    {
        EXPECT_EQ(kEarlierDump, folder.Read(kDump));
        EXPECT_EQ(kEarlierNote, NoteOnDisk());
    }

    // The names in the folder, but for the record that the stand-in Notepad,
    // started by a job that succeeded, writes there in its own time.
    std::vector<std::string> NamesLeft() const
    {
        std::vector<std::string> names = folder.List();
        names.erase(std::remove(names.begin(), names.end(), "notepad-command-line.txt"), names.end());
        return names;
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
    EXPECT_EQ((std::vector<std::string>{kDump, kNote}), NamesLeft()) << "a temporary file left behind";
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
    EXPECT_EQ(std::vector<std::string>{kDump}, NamesLeft()) << "no note, and no temporary file left behind";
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
    EXPECT_EQ((std::vector<std::string>{kDump, kNote}), NamesLeft()) << "a temporary file left behind";
}

INSTANTIATE_TEST_SUITE_P(Blockers, FeedbackBlockedNote,
                         testing::Values(Blocker::HeldOpen, Blocker::HeldOpenForReading, Blocker::Folder),
                         BlockerName);

// A file of the name a temporary dump might once have had, left by another
// run or program and still held, or a folder of that name: the job's own
// temporary file has a name of its own, so nothing stands in its way.
class FeedbackBesideOtherTemporaryFile : public FeedbackBlockedFile {};

TEST_P(FeedbackBesideOtherTemporaryFile, WritesTheDumpAndLeavesThatFileAlone)
{
    const char kOther[] = "Feedback.bin.tmp";
    LoadScenario("tool flash=0x1000000");
    const Bytes area = AreaPattern();
    StoreArea(kFlashSize, area);
    WriteEarlierFiles();
    RunBlocking(kOther, Bytes(1000, 0x33));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(AllEnabled(texts::kWelcome, 100), State());
    EXPECT_EQ(area, folder.Read(kDump));
    EXPECT_EQ(kNoteText, NoteOnDisk());
    EXPECT_EQ((std::vector<std::string>{kDump, kOther, kNote}), NamesLeft()) << "a temporary file left behind";
}

INSTANTIATE_TEST_SUITE_P(Blockers, FeedbackBesideOtherTemporaryFile,
                         testing::Values(Blocker::HeldOpen, Blocker::HeldOpenForReading, Blocker::Folder),
                         BlockerName);

} // namespace
