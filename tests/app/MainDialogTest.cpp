// The main dialog as a user meets it: its controls, keys, system menu and
// About box.
#include "RunningDialog.h"
#include "WindowQueries.h"
#include "resource.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

// One control as its template makes it; style holds only the bits the test requires, e.g.
// 0x50010001 is WS_CHILD 0x40000000, WS_VISIBLE 0x10000000, WS_TABSTOP 0x10000 and
// BS_DEFPUSHBUTTON 1.
struct ControlExpectation {
    int id;
    const char* className;
    const char* text;
    DWORD style;
};

// Template order, which is also the tab order.
const ControlExpectation kMainControls[] = {
    {IDOK, "Button", "Update", 0x50010001},
    {IDCANCEL, "Button", "Exit", 0x50010000},
    // Once created, the bar trades the template's WS_BORDER for an edge style.
    {IDC_PROGRESS, "msctls_progress32", "", 0x50000000},
    {IDC_STATUS, "Static", "Welcome to KESTRAN's vehicle diagnostic tool !", 0x50020000},
    {IDC_REVIEW_PRINT, "Button", "Review && Print", 0x50010000},
    {IDC_FEEDBACK, "Button", "Feedback", 0x50010000},
};

TEST(MainDialog, OpensWithItsControlsInTemplateOrder)
{
    RunningDialog running;
    HWND window = running.Window();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ("Device upgrades", WindowTextUtf8(window));

    const auto children = ChildrenInOrder(window);
    // The counts must match first, because the loop indexes both arrays with the same i.
    ASSERT_EQ(std::size(kMainControls), children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        const ControlExpectation& expected = kMainControls[i];
        SCOPED_TRACE(expected.id);
        EXPECT_EQ(expected.id, GetDlgCtrlID(children[i]));
        // Window class names are case-insensitive in Windows, so the comparison is too.
        EXPECT_STRCASEEQ(expected.className, ClassNameOf(children[i]).c_str());
        EXPECT_EQ(expected.text, WindowTextUtf8(children[i]));
        // The dialog manager moves the default-button style with the focus,
        // so compare the template's style bits alone.
        EXPECT_EQ(expected.style, static_cast<DWORD>(GetWindowLongW(children[i], GWL_STYLE)) & expected.style);
        EXPECT_TRUE(IsWindowEnabled(children[i]));
    }
}

TEST(MainDialog, StartsWithEmptyBarOverDefaultRangeAndUpdateAsDefault)
{
    RunningDialog running;
    HWND bar = running.Control(IDC_PROGRESS);
    // A fresh progress bar sits at 0 over the common controls' default range of 0 to 100.
    EXPECT_EQ(0, SendMessageW(bar, PBM_GETPOS, 0, 0));
    PBRANGE range = {};
    SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(0, range.iLow);
    EXPECT_EQ(100, range.iHigh);

    // DM_GETDEFID packs DC_HASDEFID, 0x534B, into the high word and the id into the low word, so
    // with IDOK, which is 1, the answer is 0x534B0001.
    const LRESULT defaultId = SendMessageW(running.Window(), DM_GETDEFID, 0, 0);
    EXPECT_EQ(DC_HASDEFID, HIWORD(defaultId));
    EXPECT_EQ(IDOK, LOWORD(defaultId));
}

// Integer halves of each pair of edges; for left 0 and right 101 the centre x is 50, so odd sizes
// round down.
POINT Centre(const RECT& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

void ExpectCentredOver(const RECT& area, HWND window)
{
    RECT placed;
    GetWindowRect(window, &placed);
    // A tolerance of one pixel absorbs the rounding that odd widths and heights cause on either
    // rectangle.
    EXPECT_NEAR(Centre(area).x, Centre(placed).x, 1);
    EXPECT_NEAR(Centre(area).y, Centre(placed).y, 1);
}

TEST(MainDialog, OpensInTheMiddleOfTheScreenAndTheAboutBoxOverIt)
{
    RunningDialog running;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    // The dialog is expected to be centred on the work area, the monitor's area less any taskbar,
    // and not on the full screen.
    GetMonitorInfoW(MonitorFromWindow(running.Window(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    ExpectCentredOver(monitor.rcWork, running.Window());

    // Posted rather than sent, so this thread does not block while the About box runs modally; the
    // test then waits for the new dialog to appear.
    PostMessageW(running.Window(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    HWND about = running.WaitForOtherDialog();
    ASSERT_NE(nullptr, about);
    RECT main;
    GetWindowRect(running.Window(), &main);
    ExpectCentredOver(main, about);
}

TEST(MainDialog, BoundControlsAreTheTemplateControls)
{
    RunningDialog running;
    // The dialog's member controls must be attached to the very windows the template created.
    CMFCApplication1Dlg& dialog = running.Dialog();
    EXPECT_EQ(running.Control(IDC_PROGRESS), dialog.m_progressBar.m_hWnd);
    EXPECT_EQ(running.Control(IDC_STATUS), dialog.m_statusLine.m_hWnd);
    EXPECT_EQ(running.Control(IDOK), dialog.m_updateButton.m_hWnd);
    EXPECT_EQ(running.Control(IDCANCEL), dialog.m_exitButton.m_hWnd);
    EXPECT_EQ(running.Control(IDC_REVIEW_PRINT), dialog.m_reviewPrintButton.m_hWnd);
    EXPECT_EQ(running.Control(IDC_FEEDBACK), dialog.m_feedbackButton.m_hWnd);
}

TEST(MainDialog, EnterStartsAnUpdateAndTheDialogStaysOpen)
{
    RunningDialog running;
    // Enter goes to the focused "Update" button through the dialog manager.
    PostMessageW(running.Control(IDOK), WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(running.Control(IDOK), WM_KEYUP, VK_RETURN, 0);
    // A message sent after the keys is handled only once they have been.
    SendMessageW(running.Window(), WM_NULL, 0, 0);
    // The dialog stays open after Enter, though a plain MFC dialog's OK handling would end it.
    EXPECT_FALSE(running.Ended());
    EXPECT_TRUE(IsWindowVisible(running.Window()));
}

// One way of ending the dialog: message and wParam are posted to the window that target picks out
// of the running dialog.
struct EndingCase {
    const char* name;
    HWND (*target)(const RunningDialog&);
    UINT message;
    WPARAM wParam;
};

void PrintTo(const EndingCase& value, std::ostream* out) { *out << value.name; }

class MainDialogEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(MainDialogEnding, EndsTheDialogWithCancel)
{
    RunningDialog running;
    const EndingCase& way = GetParam();
    PostMessageW(way.target(running), way.message, way.wParam, 0);
    // Every way ends the dialog with IDCANCEL, Escape on the Update button included.
    ASSERT_TRUE(running.WaitForEnd());
    EXPECT_EQ(IDCANCEL, running.Result());
    EXPECT_FALSE(IsWindow(running.Window()));
}

HWND MainWindow(const RunningDialog& running) { return running.Window(); }
// Escape is posted to the Update button, which holds the focus when the dialog opens.
HWND FocusedButton(const RunningDialog& running) { return running.Control(IDOK); }
HWND ExitButton(const RunningDialog& running) { return running.Control(IDCANCEL); }

INSTANTIATE_TEST_SUITE_P(
    Ways, MainDialogEnding,
    testing::Values(EndingCase{"Escape", FocusedButton, WM_KEYDOWN, VK_ESCAPE},
                    EndingCase{"ExitButton", ExitButton, BM_CLICK, 0},
                    EndingCase{"CloseCommand", MainWindow, WM_SYSCOMMAND, SC_CLOSE}),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST(MainDialog, SystemMenuEndsWithSeparatorAndAbout)
{
    RunningDialog running;
    HMENU menu = GetSystemMenu(running.Window(), FALSE);
    ASSERT_NE(nullptr, menu);
    const int count = GetMenuItemCount(menu);
    ASSERT_GE(count, 2);

    MENUITEMINFOW separator = {};
    separator.cbSize = sizeof(separator);
    separator.fMask = MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoW(menu, count - 2, TRUE, &separator));
    EXPECT_TRUE(separator.fType & MFT_SEPARATOR);

    wchar_t text[64] = {};
    // Both sides are cast to int because GetMenuItemID returns a UINT, which is 0xFFFFFFFF for a
    // missing item or a popup.
    EXPECT_EQ(static_cast<int>(IDM_ABOUTBOX), static_cast<int>(GetMenuItemID(menu, count - 1)));
    GetMenuStringW(menu, count - 1, text, 64, MF_BYPOSITION);
    EXPECT_EQ("About RZ481 Update Tool", WideToUtf8(text));
}

class AboutCommand : public testing::TestWithParam<UINT> {};

TEST_P(AboutCommand, OpensTheAboutBoxAndLeavesTheDialogAsItWas)
{
    RunningDialog running;
    PostMessageW(running.Window(), WM_SYSCOMMAND, GetParam(), 0);
    HWND about = running.WaitForOtherDialog();
    ASSERT_NE(nullptr, about);
    EXPECT_EQ("About RZ481 Update Tool", WindowTextUtf8(about));
    EXPECT_FALSE(IsWindowEnabled(running.Window())) << "the About box is modal";

    const auto children = ChildrenInOrder(about);
    // Four children: the first is an icon static holding a loaded icon, the second the name and
    // version text, the last the OK button.
    ASSERT_EQ(4u, children.size());
    EXPECT_EQ(SS_ICON, GetWindowLongW(children[0], GWL_STYLE) & SS_TYPEMASK);
    EXPECT_NE(0, SendMessageW(children[0], STM_GETICON, 0, 0)) << "the icon is shown";
    EXPECT_EQ("RZ481 Update Tool\xEF\xBC\x8CVersion 1.2", WindowTextUtf8(children[1]));
    EXPECT_EQ(IDOK, GetDlgCtrlID(children[3]));
    EXPECT_EQ("OK", WindowTextUtf8(children[3]));

    // The click returns once the box has handled it, but the box's window goes away later on the
    // dialog's thread, so the test polls until it is gone.
    SendMessageW(children[3], BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(about); }));
    // Closing the About box leaves the main dialog running and enabled, with its title, status
    // text and buttons as they were.
    EXPECT_FALSE(running.Ended());
    EXPECT_TRUE(IsWindowEnabled(running.Window()));
    EXPECT_EQ("Device upgrades", WindowTextUtf8(running.Window()));
    EXPECT_EQ("Welcome to KESTRAN's vehicle diagnostic tool !", WindowTextUtf8(running.Control(IDC_STATUS)));
    for (int id : {IDOK, IDCANCEL, IDC_REVIEW_PRINT, IDC_FEEDBACK})
        EXPECT_TRUE(IsWindowEnabled(running.Control(id))) << id;
}

// Commands that differ from 0x0010 only in the low four bits all open the box, because the low
// four bits of a system command are the system's own and the handler ignores them.
INSTANTIATE_TEST_SUITE_P(LowBitsIgnored, AboutCommand, testing::Values(0x0010u, 0x0013u, 0x001Fu));

TEST(MainDialog, OtherSystemCommandsDoNotOpenTheAboutBox)
{
    RunningDialog running;
    // Sent, not posted: it returns only once handled, and an About box
    // would keep it from returning until closed.
    SendMessageW(running.Window(), WM_SYSCOMMAND, 0x0020, 0);
    // Only the main dialog exists on its thread, so 0x0020, which differs above the low four bits,
    // opened nothing.
    EXPECT_EQ(1u, DialogWindowsOfThread(running.ThreadId()).size());
    EXPECT_FALSE(running.Ended());
}

} // namespace
