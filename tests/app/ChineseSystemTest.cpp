// On a system whose user interface is Chinese (run with a Chinese locale),
// the threads that applied the language choice still show English, and the
// Chinese set stays in the program for the threads that did not.
#include "Language.h"
#include "RunningDialog.h"
#include "WindowQueries.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// "USB通信失败！" in code page 936, the ANSI code page of a Chinese system.
const char kConnectFailedGbk[] = "USB\xCD\xA8\xD0\xC5\xCA\xA7\xB0\xDC\xA3\xA1";

std::string LoadOnNewThread(UINT id, bool applyLanguage)
{
    std::string loaded;
    std::thread([&] {
        if (applyLanguage)
            ApplyLanguageConfig();
        CString text;
        text.LoadString(id);
        loaded = text.GetString();
    }).join();
    return loaded;
}

TEST(ChineseSystem, RunsWithAChineseUserInterface)
{
    ASSERT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), LANG_CHINESE) << "run this program with LANG=zh_CN.UTF-8";
    EXPECT_EQ(936u, GetACP());
}

TEST(ChineseSystem, ThreadsThatAppliedTheChoiceLoadEnglishTexts)
{
    EXPECT_EQ("Failed to connect the tool!", LoadOnNewThread(IDS_CONNECT_FAILED, true));
    EXPECT_EQ("Updating the main file, Please wait about a minute...", LoadOnNewThread(IDS_UPDATING_MAIN, true));
}

TEST(ChineseSystem, ThreadsWithoutAChoiceLoadChineseTexts)
{
    EXPECT_EQ(kConnectFailedGbk, LoadOnNewThread(IDS_CONNECT_FAILED, false));
}

TEST(ChineseSystem, MissingTextLoadsEmpty)
{
    EXPECT_EQ("", LoadOnNewThread(119, true));
    EXPECT_EQ("", LoadOnNewThread(4000, true));
}

TEST(ChineseSystem, MainDialogIsEnglishAfterTheChoice)
{
    RunningDialog running;
    EXPECT_EQ("Device upgrades", WindowTextUtf8(running.Window()));
    EXPECT_EQ("Update", WindowTextUtf8(running.Control(IDOK)));
}

// Without the choice, the dialog and its menu entry follow the system; the
// dialog's own initialisation then sets English, so the About box is English.
TEST(ChineseSystem, WithoutTheChoiceOnlyTheAboutBoxIsEnglish)
{
    RunningDialog running(false);
    EXPECT_EQ("升级工具", WindowTextUtf8(running.Window()));
    EXPECT_EQ("回放&&打印", WindowTextUtf8(running.Control(IDC_REVIEW_PRINT)));

    HMENU menu = GetSystemMenu(running.Window(), FALSE);
    ASSERT_NE(nullptr, menu);
    wchar_t entry[64] = {};
    GetMenuStringW(menu, GetMenuItemCount(menu) - 1, entry, 64, MF_BYPOSITION);
    EXPECT_EQ("关于 RZ481 升级工具", WideToUtf8(entry));

    PostMessageW(running.Window(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    HWND about = running.WaitForOtherDialog();
    ASSERT_NE(nullptr, about);
    EXPECT_EQ("About RZ481 Update Tool", WindowTextUtf8(about));
}

} // namespace
