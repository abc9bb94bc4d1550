// A current directory longer than the usual 255 characters: every job uses
// it whole, and tells the user, naming the whole path, when the system
// cannot open a file that long. And the longest folder the feedback can
// write its dump in.
#include "JobTest.h"
#include "Jobs.h"
#include "StoredRecords.h"

#include <gtest/gtest.h>

namespace {

struct JobCase {
    const char* name;
    UINT (*procedure)(LPVOID);
    const char* firstFile;  // the first file the job opens
};

void PrintTo(const JobCase& value, std::ostream* out) { *out << value.name; }

// A folder under the temporary one whose path has `length` characters.
std::string DirectoryPath(size_t length)
{
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string path = std::string(temp) + "rz481-long-" + std::to_string(GetCurrentProcessId()) + "-";
    path.resize(length, 'd');
    return path;
}

void StoreToolData()
{
    StoreRecordPage(0, RecordPage(0, "1HGCM82633A004352"));
    Bytes feedback(32 * 4096, 0x5A);
    EmuWriteFlash(0, kFlashSize - 0x50000, feedback.data(), static_cast<uint32_t>(feedback.size()));
}

// 258 characters: more than 256 bytes with the terminating zero, still a
// directory the system lets a program work in.
class LongDirectory : public JobTest, public testing::WithParamInterface<JobCase> {
protected:
    LongDirectory() : JobTest(DirectoryPath(258)) {}
};

TEST_P(LongDirectory, IsUsedWholeInTheMessage)
{
    ASSERT_EQ(258u, folder.Path().size());
    LoadScenario("tool flash=0x1000000");
    StoreToolData();

    GetParam().procedure(&dialog.Dialog());
    EXPECT_EQ(std::vector<std::string>{texts::CannotOpen(folder.Path() + "\\" + GetParam().firstFile)}, Messages());
    const DialogState state = State();
    EXPECT_TRUE(state.update && state.exit && state.reviewPrint && state.feedback);
}

INSTANTIATE_TEST_SUITE_P(Jobs, LongDirectory,
                         testing::Values(JobCase{"Update", UpgradeThreadProc, "bin\\McuCode.bin"},
                                         JobCase{"Review", ReviewPrintThreadProc, "Review & Print.txt"},
                                         JobCase{"Feedback", FeedbackThreadProc, "Feedback.bin"}),
                         [](const testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

struct FolderLengthCase {
    const char* name;
    size_t length;
    bool written;
};

void PrintTo(const FolderLengthCase& value, std::ostream* out) { *out << value.name; }

// The feedback writes its dump beside "Feedback.bin" under a name that the
// system makes, which it does only in a folder of at most MAX_PATH - 14
// characters: there the path of "Feedback.bin" has 259, the longest that
// Windows opens. One character more and the dump is not written.
class FeedbackFolderLength : public JobTest, public testing::WithParamInterface<FolderLengthCase> {
protected:
    FeedbackFolderLength() : JobTest(DirectoryPath(GetParam().length)) {}
};

TEST_P(FeedbackFolderLength, DecidesWhetherTheDumpIsWritten)
{
    ASSERT_EQ(GetParam().length, folder.Path().size());
    LoadScenario("tool flash=0x1000000");
    StoreToolData();
    FeedbackThreadProc(&dialog.Dialog());
    if (GetParam().written) {
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(32u * 4096, folder.Read("Feedback.bin").size());
    } else {
        EXPECT_EQ(std::vector<std::string>{texts::CannotOpen(folder.PathOf("Feedback.bin"))}, Messages());
        EXPECT_TRUE(folder.List().empty()) << "a temporary file left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, FeedbackFolderLength,
    testing::Values(FolderLengthCase{"Longest", MAX_PATH - 14, true},
                    FolderLengthCase{"OneMore", MAX_PATH - 13, false}),
    [](const testing::TestParamInfo<FolderLengthCase>& info) { return std::string(info.param.name); });

} // namespace
