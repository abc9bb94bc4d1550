// The application object prepares the framework, runs the main dialog as
// the program's only window, and ends when the dialog ends.
#include "App.h"
#include "WindowQueries.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// "应用程序向导生成的本地应用程序" in code page 936.
const char kRegistryKeyGbk[] =
    "\xD3\xA6\xD3\xC3\xB3\xCC\xD0\xF2\xCF\xF2\xB5\xBC\xC9\xFA\xB3\xC9\xB5\xC4\xB1\xBE\xB5\xD8\xD3\xA6\xD3\xC3\xB3\xCC\xD0\xF2";

// This program is built for an English system and for a Chinese one; the
// dialog is English on both.
TEST(Startup, RunsOnTheSystemItWasBuiltFor)
{
    // SYSTEM_LANGUAGE is a macro of the build, so this fails when a build runs on a system whose
    // user-interface language is another one.
    EXPECT_EQ(SYSTEM_LANGUAGE, PRIMARYLANGID(GetUserDefaultUILanguage()));
}

TEST(Startup, InitInstanceRunsTheDialogAndReturnsFalseWhenItEnds)
{
    EXPECT_EQ(&theApp, AfxGetApp());
    EXPECT_EQ(AFX_RESTART_MANAGER_SUPPORT_RESTART, theApp.m_dwRestartManagerSupportFlags);

    // Written by the dialog's thread and read by this one; 0 means the thread has not yet recorded
    // its id.
    std::atomic<DWORD> uiThread{0};
    std::atomic<bool> returned{false};
    // Only the dialog's thread writes this; its atomic store to returned comes afterwards, so
    // result may be read once returned is seen true.
    BOOL result = TRUE;
    std::thread ui([&] {
        uiThread = GetCurrentThreadId();
        result = theApp.InitInstance();
        returned = true;
    });
    // However the test ends, end the dialog and the thread with it.
    struct EndOnExit {
        std::thread& ui;
        std::atomic<DWORD>& uiThread;
        ~EndOnExit()
        {
            // Cancel goes to every dialog on the thread, so both an open About box and the main
            // dialog end and InitInstance can return.
            for (HWND window : DialogWindowsOfThread(uiThread))
                PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            ui.join();
        }
    } endOnExit{ui, uiThread};

    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        // Until the thread id is known there is nothing to look up, so polling goes on with an
        // empty list.
        const auto windows = uiThread ? DialogWindowsOfThread(uiThread) : std::vector<HWND>{};
        dialog = windows.empty() ? nullptr : windows.front();
        return dialog != nullptr;
    }));
    EXPECT_EQ("Device upgrades", WindowTextUtf8(dialog));
    EXPECT_EQ("Welcome to KESTRAN's vehicle diagnostic tool !", WindowTextUtf8(GetDlgItem(dialog, IDC_STATUS)));
    ASSERT_NE(nullptr, theApp.m_pMainWnd);
    EXPECT_EQ(dialog, theApp.m_pMainWnd->m_hWnd);
    // Start-up turns on control containers, picks the Windows visual manager and sets the registry
    // key to the code page 936 text above.
    EXPECT_TRUE(AfxControlContainerEnabled());
    EXPECT_EQ(RUNTIME_CLASS(CMFCVisualManagerWindows), CMFCVisualManager::GetDefaultManagerClass());
    ASSERT_NE(nullptr, theApp.m_pszRegistryKey);
    EXPECT_STREQ(kRegistryKeyGbk, theApp.m_pszRegistryKey);
    // InitInstance has not returned yet, because it runs the dialog modally until the dialog ends.
    EXPECT_FALSE(returned);

    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return returned.load(); }));
    // FALSE tells the framework to end the program instead of running its message pump, and the
    // main window pointer is cleared.
    EXPECT_FALSE(result);
    EXPECT_EQ(nullptr, theApp.m_pMainWnd);
}

// The shipped program itself, started as a user starts it.
// A way a user ends the program: a message to the window or to one of its
// controls.
struct EndingWay {
    const char* name;
    int control;  // 0 for the window itself
    UINT message;
    WPARAM wParam;
};

void PrintTo(const EndingWay& way, std::ostream* out) { *out << way.name; }

class ShippedProgram : public testing::TestWithParam<EndingWay> {
protected:
    PROCESS_INFORMATION process = {};

    void SetUp() override
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        // A writable array, because CreateProcess may change the command line it is given.
        char commandLine[] = "RZ481UpdateTool.exe";
        ASSERT_TRUE(CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &process));
    }

    void TearDown() override
    {
        // A zero-timeout wait tells whether the program still runs; one that a test failed to end
        // is killed before its handles are closed.
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }

    std::vector<HWND> VisibleWindows() const
    {
        struct Search {
            DWORD processId;
            std::vector<HWND> found;
        } search{process.dwProcessId, {}};
        EnumWindows(
            [](HWND window, LPARAM parameter) -> BOOL {
                auto* search = reinterpret_cast<Search*>(parameter);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == search->processId && IsWindowVisible(window))
                    search->found.push_back(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
};

TEST_P(ShippedProgram, ShowsOneWindowAndEndsWhenItCloses)
{
    std::vector<HWND> windows;
    ASSERT_TRUE(WaitUntil([&] {
        windows = VisibleWindows();
        return !windows.empty();
    }));
    ASSERT_EQ(1u, windows.size());
    EXPECT_EQ("Device upgrades", WindowTextUtf8(windows[0]));

    const EndingWay& way = GetParam();
    PostMessageW(way.control ? GetDlgItem(windows[0], way.control) : windows[0], way.message, way.wParam, 0);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 20000));
    // Starts at 1, so a failed GetExitCodeProcess cannot pass for a clean exit code of 0.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(0u, exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ShippedProgram,
    testing::Values(EndingWay{"ExitButton", IDCANCEL, BM_CLICK, 0}, EndingWay{"Escape", IDOK, WM_KEYDOWN, VK_ESCAPE},
                    EndingWay{"CloseCommand", 0, WM_SYSCOMMAND, SC_CLOSE}),
    [](const testing::TestParamInfo<EndingWay>& info) { return std::string(info.param.name); });

} // namespace
