// Runs the real main dialog modally on a user-interface thread of its own,
// as the program does, so a test can drive it like a user.
#pragma once

#include "MainDialog.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class RunningDialog {
public:
    // Starts the dialog on a new thread, after applying the language choice
    // there as the program does, or with the system's choice left in place.
    explicit RunningDialog(bool applyLanguage = true);
    ~RunningDialog();
    RunningDialog(const RunningDialog&) = delete;
    RunningDialog& operator=(const RunningDialog&) = delete;

    HWND Window() const { return m_window; }
    DWORD ThreadId() const { return m_threadId; }
    CMFCApplication1Dlg& Dialog() { return *m_dialog; }
    HWND Control(int id) const { return GetDlgItem(m_window, id); }

    // True once DoModal has returned.
    bool Ended() const { return m_ended; }
    bool WaitForEnd();
    // Waits until the dialog object is gone, which is after every job it
    // started has ended.
    bool WaitForDestruction();
    INT_PTR Result() const { return m_result; }
    // Runs `whileStillThere` on the dialog's thread once DoModal has
    // returned, before the dialog object is destroyed, and so before the
    // destruction waits for the jobs. Set it before the dialog ends.
    void OnEnd(std::function<void()> whileStillThere);

    // Another dialog window of the UI thread (the About box), or nullptr.
    HWND WaitForOtherDialog() const;

private:
    std::thread m_thread;
    std::atomic<HWND> m_window{nullptr};
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_destroyed{false};
    CMFCApplication1Dlg* m_dialog = nullptr;
    INT_PTR m_result = 0;
    std::mutex m_onEndMutex;
    std::function<void()> m_onEnd;
};
