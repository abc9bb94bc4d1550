// What a user sees each job do, change by change and in order: the status
// line, the bar, the buttons and the message boxes, from the press to the
// end, for a run that completes and for every way each job can fail.
#include "DialogChangeLog.h"
#include "JobTest.h"
#include "Jobs.h"
#include "Steps.h"
#include "StoredRecords.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace change;

// Stands for the job's folder in the expected boxes.
const char kFolder[] = "<folder>";

std::string CannotOpenInFolder(const std::string& relative)
{
    return Box(texts::CannotOpen(std::string(kFolder) + "\\" + relative));
}

// The completion box gives the seconds the update took, which vary from
// run to run; the log keeps the box's wording with the number left out.
std::string WithoutSeconds(const std::string& text)
{
    return std::regex_replace(text, std::regex("^(update successful,It takes )(0|[1-9][0-9]*)(seconds\\.)$"),
                              "$1<n>$3");
}

const char kCommonImage[] = "bin\\McuCode.bin";
const char kLibraryImage[] = "bin\\ExtFlashDat.bin";
const char kReport[] = "Review & Print.txt";
const char kDump[] = "Feedback.bin";
const char kNote[] = "note.txt";
const std::string kConnectFailed = Box(texts::kConnectFailed);

// What each job needs in its folder and in the tool's flash, put there
// after the scenario is loaded.
using Preparation = void (*)(const JobFolder& folder);

void Nothing(const JobFolder&) {}

// Two pages each: a download that fails at its second page shows.
void WriteBothImages(const JobFolder& folder)
{
    folder.Write(kCommonImage, Bytes(2 * 4096, 0x3C));
    folder.Write(kLibraryImage, Bytes(2 * 4096, 0xC3));
}

void WriteMainImageOnly(const JobFolder& folder)
{
    folder.Write(kCommonImage, Bytes(2 * 4096, 0x3C));
}

void StoreRecords(const JobFolder&)
{
    for (unsigned page = 0; page < 30; page += 3)
        StoreRecordPage(page, RecordPage(page, "WVWZZZ1JZXW000001"));
}

// A folder stands where the job's file would go, so it cannot be opened.
void BlockFile(const JobFolder& folder, const char* file)
{
    ASSERT_TRUE(CreateDirectoryA(folder.PathOf(file).c_str(), nullptr));
}

void StoreRecordsAndBlockReport(const JobFolder& folder)
{
    StoreRecords(folder);
    BlockFile(folder, kReport);
}

// Only its first four bytes tell the area from an erased one.
void StoreFeedback(const JobFolder&)
{
    const Bytes start(4, 0x00);
    EmuWriteFlash(0, kFlashSize - 0x50000, start.data(), 4);
}

void StoreFeedbackAndBlockDump(const JobFolder& folder)
{
    StoreFeedback(folder);
    BlockFile(folder, kDump);
}

void StoreFeedbackAndBlockNote(const JobFolder& folder)
{
    StoreFeedback(folder);
    BlockFile(folder, kNote);
}

struct SequenceCase {
    const char* name;
    UINT (*job)(LPVOID dialog);
    const char* scenario;
    Preparation prepare;
    Steps expected;
};

void PrintTo(const SequenceCase& value, std::ostream* out) { *out << value.name; }

class JobSequence : public JobTest, public testing::WithParamInterface<SequenceCase> {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        WatchThisThread([this](const SeenMessageBox& box) { changes.Note(Box(WithoutSeconds(box.text))); });
    }

    void RunCase()
    {
        LoadScenario(GetParam().scenario);
        GetParam().prepare(folder);
        GetParam().job(&dialog.Dialog());
    }

    // The expected changes with the job's folder filled in.
    Steps Expected() const
    {
        Steps expected = GetParam().expected;
        for (std::string& step : expected) {
            const size_t at = step.find(kFolder);
            if (at != std::string::npos)
                step.replace(at, std::string(kFolder).size(), folder.Path());
        }
        return expected;
    }

    DialogChangeLog changes{dialog.Window()};
};

TEST_P(JobSequence, ShowsEachChangeInItsTurn)
{
    RunCase();
    EXPECT_TRUE(SameSteps(Expected(), changes.Entries()));
}

std::string CaseName(const testing::TestParamInfo<SequenceCase>& info)
{
    return info.param.name;
}

// The update. "Exit" stays on throughout, so it never shows a change.
const Steps kUpdateStarts = {Off(IDOK), Off(IDC_FEEDBACK), Off(IDC_REVIEW_PRINT), Status(texts::kUpdatingMain),
                             Bar(0)};
// Each image's two pages, then 100 once it is written; between the two
// images the library's text and the bar back at 0.
const Steps kMainSent = {Bar(50), Bar(100), Bar(100), Status(texts::kUpdatingLibrary), Bar(0)};
const Steps kLibrarySent = {Bar(50), Bar(100), Bar(100)};
const Steps kUpdateButtonsBack = {On(IDOK), On(IDC_FEEDBACK), On(IDC_REVIEW_PRINT)};
// A frame not written: the exchange's box, then the job's own.
const Steps kNotWritten = {kConnectFailed, kConnectFailed};

INSTANTIATE_TEST_SUITE_P(
    Update, JobSequence,
    testing::Values(
        SequenceCase{"Completes", UpgradeThreadProc, "tool", WriteBothImages,
                     Concat({kUpdateStarts, kMainSent, kLibrarySent,
                             {Box("update successful,It takes <n>seconds.")}, kUpdateButtonsBack,
                             {Status(texts::kWelcome)}})},
        SequenceCase{"NoTool", UpgradeThreadProc, "", WriteBothImages,
                     Concat({kUpdateStarts, {kConnectFailed}, kUpdateButtonsBack})},
        SequenceCase{"NoImages", UpgradeThreadProc, "tool", Nothing,
                     Concat({kUpdateStarts, {CannotOpenInFolder(kCommonImage)}, kUpdateButtonsBack})},
        SequenceCase{"MainStartNotWritten", UpgradeThreadProc, "tool\nfault call=write item=command code=0x03 error=31",
                     WriteBothImages, Concat({kUpdateStarts, kNotWritten, kUpdateButtonsBack})},
        SequenceCase{"MainSecondPageNotWritten", UpgradeThreadProc,
                     "tool\nfault call=write item=command code=0x01 nth=2 error=31", WriteBothImages,
                     Concat({kUpdateStarts, {Bar(50)}, kNotWritten, kUpdateButtonsBack})},
        SequenceCase{"NoLibraryImage", UpgradeThreadProc, "tool", WriteMainImageOnly,
                     Concat({kUpdateStarts, kMainSent, {CannotOpenInFolder(kLibraryImage)}, kUpdateButtonsBack})},
        SequenceCase{"LibrarySecondPageNotWritten", UpgradeThreadProc,
                     "tool\nfault call=write item=command code=0x01 nth=4 error=31", WriteBothImages,
                     Concat({kUpdateStarts, kMainSent, {Bar(50)}, kNotWritten, kUpdateButtonsBack})},
        SequenceCase{"FinishNotWritten", UpgradeThreadProc, "tool\nfault call=write item=command code=0x02 error=31",
                     WriteBothImages, Concat({kUpdateStarts, kMainSent, kLibrarySent, kNotWritten, kUpdateButtonsBack})}),
    CaseName);

// The review touches no button, and its bar moves only at the end.
const Steps kReviewStarts = {Status(texts::kReadingFlash), Bar(0)};

const std::vector<SequenceCase> kReviewCases = {
    {"Completes", ReviewPrintThreadProc, "tool flash=0x1000000", StoreRecords,
     Concat({kReviewStarts, {Bar(100), Status(texts::kWelcome)}})},
    {"NoTool", ReviewPrintThreadProc, "", Nothing, Concat({kReviewStarts, {kConnectFailed}})},
    {"PageTenRefused", ReviewPrintThreadProc, "tool flash=0x1000000\nfault item=command code=0x06 nth=11 reply-code=0x7F",
     StoreRecords, Concat({kReviewStarts, {kConnectFailed}})},
    {"NoRecords", ReviewPrintThreadProc, "tool flash=0x1000000", Nothing,
     Concat({kReviewStarts, {Box(texts::kNoRecords)}})},
    {"ReportNotOpened", ReviewPrintThreadProc, "tool flash=0x1000000", StoreRecordsAndBlockReport,
     Concat({kReviewStarts, {CannotOpenInFolder(kReport)}})},
};

INSTANTIATE_TEST_SUITE_P(Review, JobSequence, testing::ValuesIn(kReviewCases), CaseName);

// With all four on, a button the review turned off would show; with two
// of them off beforehand, one it turned on would show as well.
class ReviewWithButtonsOff : public JobSequence {};

TEST_P(ReviewWithButtonsOff, ShowsEachChangeInItsTurn)
{
    EnableWindow(dialog.Control(IDCANCEL), FALSE);
    EnableWindow(dialog.Control(IDC_FEEDBACK), FALSE);
    RunCase();
    EXPECT_TRUE(SameSteps(Concat({{Off(IDCANCEL), Off(IDC_FEEDBACK)}, Expected()}), changes.Entries()));
}

INSTANTIATE_TEST_SUITE_P(Review, ReviewWithButtonsOff, testing::ValuesIn(kReviewCases), CaseName);

// The feedback turns all four buttons off, "Exit" too, and back on in the
// same order.
const Steps kFeedbackStarts = {Off(IDOK), Off(IDCANCEL), Off(IDC_FEEDBACK), Off(IDC_REVIEW_PRINT),
                               Status(texts::kReadingFlash), Bar(0)};
const Steps kFeedbackButtonsBack = {On(IDOK), On(IDCANCEL), On(IDC_FEEDBACK), On(IDC_REVIEW_PRINT)};

// The bar after each of the first `pages` pages: page k (from 0) moves it
// to k * 100 / 32, so the last page leaves it at 96.
Steps PagesRead(int pages)
{
    Steps positions;
    for (int page = 0; page < pages; ++page)
        positions.push_back(Bar(page * 100 / 32));
    return positions;
}

INSTANTIATE_TEST_SUITE_P(
    Feedback, JobSequence,
    testing::Values(
        SequenceCase{"Completes", FeedbackThreadProc, "tool flash=0x1000000", StoreFeedback,
                     Concat({kFeedbackStarts, PagesRead(32), {Bar(100)}, kFeedbackButtonsBack,
                             {Status(texts::kWelcome)}})},
        SequenceCase{"PageTenRefused", FeedbackThreadProc,
                     "tool flash=0x1000000\nfault item=command code=0x06 nth=11 reply-code=0x7F", StoreFeedback,
                     Concat({kFeedbackStarts, PagesRead(10), {kConnectFailed}, kFeedbackButtonsBack})},
        SequenceCase{"EmptyArea", FeedbackThreadProc, "tool flash=0x1000000", Nothing,
                     Concat({kFeedbackStarts, PagesRead(32), {Box(texts::kNoFeedbackData)}, kFeedbackButtonsBack})},
        SequenceCase{"DumpNotOpened", FeedbackThreadProc, "tool flash=0x1000000", StoreFeedbackAndBlockDump,
                     Concat({kFeedbackStarts, PagesRead(32), {CannotOpenInFolder(kDump)}, kFeedbackButtonsBack})},
        SequenceCase{"NoteNotOpened", FeedbackThreadProc, "tool flash=0x1000000", StoreFeedbackAndBlockNote,
                     Concat({kFeedbackStarts, PagesRead(32), {Bar(100), CannotOpenInFolder(kNote)},
                             kFeedbackButtonsBack})}),
    CaseName);

} // namespace
