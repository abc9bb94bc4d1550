/*
 * Forwards CWnd's calls to the Win32 functions for its HWND, and keeps a per-thread stack of open
 * message dispatches so Default() can flag the innermost one. Each AfxDefaultProcessing pushes
 * itself on construction and pops itself on destruction. So a message sent while another is being
 * handled marks only its own span, and the outer span is restored afterwards.
 */
#include "Wnd.h"

#include "AppState.h"

#include <commctrl.h>

namespace {
thread_local AfxDefaultProcessing* t_currentDispatch = nullptr;
}

AfxDefaultProcessing::AfxDefaultProcessing() : m_outer(t_currentDispatch)
{
    t_currentDispatch = this;
}

AfxDefaultProcessing::~AfxDefaultProcessing()
{
    t_currentDispatch = m_outer;
}

void AfxDefaultProcessing::Request()
{
    // With no dispatch open on this thread, the request is dropped.
    if (t_currentDispatch)
        t_currentDispatch->m_requested = true;
}

void CWnd::SetWindowText(const char* text)
{
    if (IsWindow(m_hWnd))
        ::SetWindowTextA(m_hWnd, text);
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    return IsWindow(m_hWnd) ? ::EnableWindow(m_hWnd, enable) : FALSE;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type)
{
    if (!IsWindow(m_hWnd))
        return 0;
    return ::MessageBoxA(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

HMENU CWnd::GetSystemMenu(BOOL revert) const
{
    return ::GetSystemMenu(m_hWnd, revert);
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

void CWnd::GetClientRect(RECT* rect) const
{
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::EndDialog(int result)
{
    ::EndDialog(m_hWnd, result);
}

void CWnd::CenterWindow()
{
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    RECT area;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // A hidden or minimised owner is not used; the window is then centred on the work area of its
    // monitor, or of the primary monitor.
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &area);
    } else {
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof(monitor);
        ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
        area = monitor.rcWork;
    }
    // Example: an area from 0 to 1000 and a window 400 wide give x = 0 + (1000 - 400) / 2 = 300.
    const int x = area.left + ((area.right - area.left) - (window.right - window.left)) / 2;
    const int y = area.top + ((area.bottom - area.top) - (window.bottom - window.top)) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CProgressCtrl::SetPos(int position)
{
    ::SendMessageA(m_hWnd, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

LRESULT CWnd::Default()
{
    AfxDefaultProcessing::Request();
    // Always yields 0 itself; it only sets the flag of the innermost dispatch.
    return 0;
}
