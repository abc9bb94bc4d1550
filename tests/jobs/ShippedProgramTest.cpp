// The shipped program itself, started in a folder like the demo's: a
// technician presses each button in turn and reads what comes back.
#include "JobFolder.h"
#include "WindowQueries.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The program's window, not another test's dialog of the same title.
HWND MainWindowOf(DWORD processId)
{
    // Carries the wanted process id into the EnumWindows callback and the matching window back
    // out, through the LPARAM.
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* search = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            // Only a visible window of the started process with this title counts, so a
            // same-titled window of another process is skipped.
            if (owner == search->processId && IsWindowVisible(window) && WindowTextUtf8(window) == "Device upgrades")
                search->found = window;
            // Returning FALSE once a window is found stops the enumeration, so the first match is
            // kept.
            return search->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class ShippedJobs : public testing::Test {
protected:
    const std::string folder = WindowsPath(SHIPPED_RUN_DIR);
    PROCESS_INFORMATION process = {};
    HWND window = nullptr;

    void SetUp() override
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        // Quoted so a folder path with spaces stays one argument; CreateProcessA takes a non-const
        // buffer, hence the mutable string.
        std::string commandLine = "\"" + folder + "\\RZ481UpdateTool.exe\"";
        // The folder is the program's current directory, the same folder Read looks into.
        ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                                   &startup, &process));
        // SetUp fails if no window appears within WaitUntil's wait, and every helper below relies
        // on window being set.
        ASSERT_TRUE(WaitUntil([&] {
            window = MainWindowOf(process.dwProcessId);
            return window != nullptr;
        }));
    }

    void TearDown() override
    {
        // A zero timeout only polls: a program still running is terminated, one already exited is
        // left alone, and both handles are closed either way.
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }

    Bytes Read(const std::string& name) const { return ReadFileBytes(folder + "\\" + name); }

    // Posted, not sent, so the test is not blocked while the program runs the job or shows a modal
    // box.
    void Press(int id) const { PostMessageW(GetDlgItem(window, id), BM_CLICK, 0, 0); }

    bool AllButtonsEnabled() const
    {
        for (int id : {IDOK, IDCANCEL, IDC_REVIEW_PRINT, IDC_FEEDBACK})
            if (!IsWindowEnabled(GetDlgItem(window, id)))
                return false;
        return true;
    }

    // Waits for the job's message box, reads it and presses OK.
    std::string ReadAndCloseMessage() const
    {
        HWND box = nullptr;
        // Waits up to 60 seconds for the first dialog owned by the main window; on timeout the
        // caller gets "(no message)" to fail on.
        WaitUntil(
            [&] {
                const auto boxes = DialogWindowsOwnedBy(window);
                box = boxes.empty() ? nullptr : boxes.front();
                return box != nullptr;
            },
            60000);
        if (!box)
            return "(no message)";
        const std::string text = WindowTextUtf8(GetDlgItem(box, 0xFFFF));
        // Posting IDOK closes the box as pressing OK would.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return text;
    }

    // Waits for Notepad to be started on a file of the folder.
    std::string NotepadCommandLine() const
    {
        std::string line;
        WaitUntil([&] {
            const Bytes recorded = Read("notepad-command-line.txt");
            line.assign(recorded.begin(), recorded.end());
            return !line.empty();
        });
        // Deleted so the next call waits for a fresh Notepad start instead of reading this one
        // again.
        DeleteFileA((folder + "\\notepad-command-line.txt").c_str());
        return line;
    }
};

TEST_F(ShippedJobs, EachButtonDoesItsJobWithTheTool)
{
    Press(IDOK);
    const std::string done = ReadAndCloseMessage();
    // A find result of 0 means the message begins with this text.
    EXPECT_EQ(0u, done.find("update successful,It takes ")) << done;
    // The buttons come back enabled only once the job has ended, so the received images are
    // compared after that.
    ASSERT_TRUE(WaitUntil([this] { return AllButtonsEnabled(); }));
    EXPECT_EQ(Read("bin\\KR210\\McuCode.bin"), Read("received\\tool0-main.bin"));
    EXPECT_EQ(Read("bin\\ExtFlashDat.bin"), Read("received\\tool0-library.bin"));

    Press(IDC_REVIEW_PRINT);
    EXPECT_EQ("C:\\WINDOWS\\notepad.exe \"" + folder + "\\Review & Print.txt\"", NotepadCommandLine());
    const Bytes report = Read("Review & Print.txt");
    const std::string text(report.begin(), report.end());
    // Four records, in order of their sort keys.
    const size_t first = text.find("01\tVIN: JTDBR32E720012345");
    const size_t second = text.find("02\tVIN: VF1RFB00X56789012");
    const size_t third = text.find("03\tVIN: 1HGCM82633A004352");
    const size_t fourth = text.find("04\tVIN: WVWZZZ1JZXW000001");
    EXPECT_EQ(0u, first);
    // npos is the largest size_t, so with the ordering holding, fourth != npos means all four were
    // found.
    EXPECT_TRUE(first < second && second < third && third < fourth && fourth != std::string::npos) << text;
    EXPECT_NE(std::string::npos, text.find("\tP0301 Cylinder 1 Misfire Detected\r\n"));

    Press(IDC_FEEDBACK);
    EXPECT_EQ("C:\\WINDOWS\\notepad.exe \"" + folder + "\\note.txt\"", NotepadCommandLine());
    ASSERT_TRUE(WaitUntil([this] { return AllButtonsEnabled(); }));
    EXPECT_EQ(Read("flash-feedback.bin"), Read("Feedback.bin"));
    const Bytes note = Read("note.txt");
    EXPECT_EQ(0, std::string(note.begin(), note.end()).find("Please send the current directory of the Feedback.bin"));

    Press(IDCANCEL);
    // Cancel ends the program; exitCode starts at 1 so a failed GetExitCodeProcess cannot pass as
    // 0.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 20000));
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(0u, exitCode);
    EXPECT_FALSE(Read("scantool-trace.txt").empty()) << "the emulated tool saw the program's calls";
}

} // namespace
