// What Notepad is started with, from any folder, a job without Notepad, and
// no handle to Notepad kept. These tests share Notepad and drive T: of the
// test prefix.
#include "JobTest.h"
#include "Jobs.h"
#include "OtherProcessHandles.h"
#include "StoredRecords.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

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

// Some thread of another process that runs in this session.
THREADENTRY32 ThreadOfAnotherProcess()
{
    THREADENTRY32 thread = {};
    thread.dwSize = sizeof(thread);
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return {};
    bool found = false;
    for (BOOL more = Thread32First(snapshot, &thread); more && !found; more = Thread32Next(snapshot, &thread))
        found = thread.th32OwnerProcessID != GetCurrentProcessId();
    CloseHandle(snapshot);
    return found ? thread : THREADENTRY32{};
}

// The count that the test above relies on: handles to another process and
// to one of its threads count until each is closed. No program is started
// for it: a program held before it runs cannot always be ended under Wine.
TEST(OtherProcessHandles, CountAnotherProcessAndItsThread)
{
    const THREADENTRY32 other = ThreadOfAnotherProcess();
    ASSERT_NE(0u, other.th32OwnerProcessID) << "no other process to open";
    const int before = HandlesToOtherProcesses();
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, other.th32OwnerProcessID);
    const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, other.th32ThreadID);
    ASSERT_NE(nullptr, process);
    ASSERT_NE(nullptr, thread);
    EXPECT_EQ(before + 2, HandlesToOtherProcesses());
    CloseHandle(thread);
    EXPECT_EQ(before + 1, HandlesToOtherProcesses());
    CloseHandle(process);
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
