// A window object: wraps one HWND. The control classes are thin names over it.
#pragma once

#include "MessageMap.h"

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd = nullptr;

    // These act on the window from any thread; once the window is gone they
    // do nothing, so a worker that outlives the dialog cannot reach a
    // destroyed window.
    void SetWindowText(const char* text);
    BOOL EnableWindow(BOOL enable);
    // Shows a message box owned by this window; a null caption gives the
    // application's name. Returns 0 without showing anything when the
    // window is gone.
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    HMENU GetSystemMenu(BOOL revert) const;
    BOOL IsIconic() const;
    void GetClientRect(RECT* rect) const;
    void EndDialog(int result);
    // Centres the window over its owner, or over the screen's work area
    // when it has no visible owner.
    void CenterWindow();

    // Leaves the message being handled to the window's default processing.
    LRESULT Default();

protected:
    void OnPaint() { Default(); }
};

// Marks the span of one dispatched message, so Default() can hand the
// message back to the system's default processing.
class AfxDefaultProcessing {
public:
    AfxDefaultProcessing();
    ~AfxDefaultProcessing();
    AfxDefaultProcessing(const AfxDefaultProcessing&) = delete;
    AfxDefaultProcessing& operator=(const AfxDefaultProcessing&) = delete;

    bool Requested() const { return m_requested; }
    static void Request();

private:
    bool m_requested = false;
    AfxDefaultProcessing* m_outer;
};

class CProgressCtrl : public CWnd {
public:
    // Sends the position and waits until the bar's thread has taken it.
    void SetPos(int position);
};
class CStatic : public CWnd {};
class CButton : public CWnd {};
