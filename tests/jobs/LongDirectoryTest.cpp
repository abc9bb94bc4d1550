// A current directory longer than the usual 255 characters: every job uses
// it whole, and tells the user, naming the whole path, when the system
// cannot open a file that long.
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

// 258 characters: more than 256 bytes with the terminating zero, still a
// directory the system lets a program work in.
std::string LongDirectoryPath()
{
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string path = std::string(temp) + "rz481-long-" + std::to_string(GetCurrentProcessId()) + "-";
    path.resize(258, 'd');
    return path;
}

class LongDirectory : public JobTest, public testing::WithParamInterface<JobCase> {
protected:
    LongDirectory() : JobTest(LongDirectoryPath()) {}
};

TEST_P(LongDirectory, IsUsedWholeInTheMessage)
{
    ASSERT_EQ(258u, folder.Path().size());
    LoadScenario("tool flash=0x1000000");
    StoreRecordPage(0, RecordPage(0, "1HGCM82633A004352"));
    Bytes feedback(32 * 4096, 0x5A);
    EmuWriteFlash(0, kFlashSize - 0x50000, feedback.data(), static_cast<uint32_t>(feedback.size()));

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

} // namespace
