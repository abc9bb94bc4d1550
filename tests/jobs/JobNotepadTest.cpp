// What Notepad is started with, from any folder, a job without Notepad, and
// no handle to Notepad kept. These tests share Notepad and drive T: of the
// test prefix.
#include "JobTest.h"
#include "Jobs.h"
#include "OtherProcessHandles.h"
#include "StoredRecords.h"

#include <gtest/gtest.h>

namespace {

const char kNotepad[] = "C:\\windows\\notepad.exe";
const char kNotepadAway[] = "C:\\windows\\notepad.exe.away";
const char kCommandLineRecord[] = "notepad-command-line.txt";

struct JobCase {
    const char* name;
    UINT (*procedure)(LPVOID);
    const char* shownFile;
};

void PrintTo(const JobCase& value, std::ostream* out) { *out << value.name; }

const JobCase kJobs[] = {
    {"Review", ReviewPrintThreadProc, "Review & Print.txt"},
    {"Feedback", FeedbackThreadProc, "note.txt"},
};

class NotepadStart : public JobTest, public testing::WithParamInterface<JobCase> {
protected:
    explicit NotepadStart(const std::string& folderPath = "") : JobTest(folderPath) {}

    void SetUp() override
    {
        JobTest::SetUp();
        LoadScenario("tool flash=0x1000000");
        StoreRecordPage(0, RecordPage(0, "1HGCM82633A004352"));
        Bytes feedback(32 * 4096, 0x5A);
        EmuWriteFlash(0, kFlashSize - 0x50000, feedback.data(), static_cast<uint32_t>(feedback.size()));
    }

    void Run() { GetParam().procedure(&dialog.Dialog()); }

    std::string RecordedCommandLine() const
    {
        if (!WaitUntil([this] { return !folder.Read(kCommandLineRecord).empty(); }))
            return "(Notepad was not started)";
        const Bytes line = folder.Read(kCommandLineRecord);
        return std::string(line.begin(), line.end());
    }
};

// The path is quoted: blanks and "&" in it do not split or change it.
TEST_P(NotepadStart, OpensTheJobsFileQuoted)
{
    Run();
    EXPECT_EQ(std::string("C:\\WINDOWS\\notepad.exe \"") + folder.PathOf(GetParam().shownFile) + "\"",
              RecordedCommandLine());
    EXPECT_TRUE(folder.Exists(GetParam().shownFile));
}

// Starting Notepad gives the job a handle to its process and one to its
// thread; the job closes both.
TEST_P(NotepadStart, KeepsNoHandleToNotepad)
{
    const int before = HandlesToOtherProcesses();
    ASSERT_LE(0, before) << "the system's handle list cannot be read";
    Run();
    ASSERT_NE("(Notepad was not started)", RecordedCommandLine());
    EXPECT_EQ(before, HandlesToOtherProcesses());
}

TEST_P(NotepadStart, MissingNotepadGoesUnreported)
{
    ASSERT_TRUE(MoveFileA(kNotepad, kNotepadAway));
    Run();
    MoveFileA(kNotepadAway, kNotepad);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(AllEnabled(texts::kWelcome, 100), State());
    EXPECT_TRUE(folder.Exists(GetParam().shownFile));
}

INSTANTIATE_TEST_SUITE_P(Jobs, NotepadStart, testing::ValuesIn(kJobs),
                         [](const testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

// The count that the test above relies on: a program started here, held
// before it runs, counts with its process and its thread until each handle
// is closed.
TEST(OtherProcessHandles, CountAStartedProgramsProcessAndThread)
{
    const int before = HandlesToOtherProcesses();
    ASSERT_LE(0, before) << "the system's handle list cannot be read";
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    ASSERT_TRUE(CreateProcessA(program, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                               &startup, &started));
    EXPECT_EQ(before + 2, HandlesToOtherProcesses());
    TerminateProcess(started.hProcess, 0);
    CloseHandle(started.hThread);
    EXPECT_EQ(before + 1, HandlesToOtherProcesses());
    CloseHandle(started.hProcess);
    EXPECT_EQ(before, HandlesToOtherProcesses());
}

// At a drive's root the directory ends in a backslash; the paths keep the
// two backslashes that follow from it.
class AtDriveRoot : public NotepadStart {
protected:
    AtDriveRoot() : NotepadStart("T:\\") {}
};

TEST_P(AtDriveRoot, PathsKeepTheDoubleBackslash)
{
    Run();
    const std::string shown = std::string("T:\\\\") + GetParam().shownFile;
    EXPECT_EQ("C:\\WINDOWS\\notepad.exe \"" + shown + "\"", RecordedCommandLine());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(shown.c_str()));
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Jobs, AtDriveRoot, testing::ValuesIn(kJobs),
                         [](const testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

} // namespace
