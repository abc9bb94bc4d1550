/*
 * The constructor starts a thread that builds the dialog on its own stack and runs DoModal. It
 * spins until the object exists, then waits for the dialog's window. Atomic flags mark each stage
 * the thread passes: DoModal returned (m_ended), then object destroyed (m_destroyed), with the
 * OnEnd callback run in between; the wait methods poll these flags. The destructor closes any open
 * boxes and the dialog if it has not ended, then joins.
 */
#include "RunningDialog.h"

#include "Language.h"
#include "WindowQueries.h"

#include <gtest/gtest.h>

RunningDialog::RunningDialog(bool applyLanguage)
{
    // The thread writes this only before the spin below finishes, so the reference into the
    // constructor's stack stays valid.
    std::atomic<bool> constructed{false};
    m_thread = std::thread([this, &constructed, applyLanguage] {
        if (applyLanguage)
            ApplyLanguageConfig();
        {
            CMFCApplication1Dlg dialog;
            // m_dialog points at a local of the UI thread and is valid only until this block ends,
            // which is before m_destroyed is set.
            m_dialog = &dialog;
            m_threadId = GetCurrentThreadId();
            constructed = true;
            m_result = dialog.DoModal();
            m_ended = true;
            std::function<void()> onEnd;
            {
                std::lock_guard<std::mutex> lock(m_onEndMutex);
                onEnd = m_onEnd;
            }
            // The callback is copied under the lock and run outside it.
            if (onEnd)
                onEnd();
        }
        m_destroyed = true;
    });
    // No limit: the thread constructs the dialog first thing, and the
    // tests must never see it half made.
    while (!constructed)
        Sleep(1);
    WaitUntil([&] {
        const auto windows = DialogWindowsOfThread(m_threadId);
        // If DoModal returned without any window showing, the wait stops with m_window still null,
        // and the check below reports it.
        if (windows.empty())
            return m_ended.load();
        m_window = windows.front();
        return true;
    });
    EXPECT_NE(nullptr, m_window.load()) << "the main dialog did not open";
}

RunningDialog::~RunningDialog()
{
    if (!m_ended) {
        // Close whatever box is open on the UI thread, then the dialog.
        for (HWND window : DialogWindowsOfThread(m_threadId))
            if (window != m_window)
                PostMessageW(window, WM_COMMAND, IDOK, 0);
        // IDCANCEL ends DoModal after the other boxes of the UI thread have been sent IDOK.
        PostMessageW(m_window, WM_COMMAND, IDCANCEL, 0);
    }
    m_thread.join();
}

void RunningDialog::OnEnd(std::function<void()> whileStillThere)
{
    std::lock_guard<std::mutex> lock(m_onEndMutex);
    m_onEnd = std::move(whileStillThere);
}

bool RunningDialog::WaitForEnd()
{
    return WaitUntil([this] { return m_ended.load(); });
}

bool RunningDialog::WaitForDestruction()
{
    return WaitUntil([this] { return m_destroyed.load(); });
}

HWND RunningDialog::WaitForOtherDialog() const
{
    HWND other = nullptr;
    WaitUntil([&] {
        for (HWND window : DialogWindowsOfThread(m_threadId))
            if (window != m_window)
                other = window;
        // If several other windows are open, the last one listed is returned; nullptr means the
        // wait gave up.
        return other != nullptr;
    });
    return other;
}
