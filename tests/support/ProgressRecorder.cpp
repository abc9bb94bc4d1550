/*
 * Subclasses one progress bar by swapping its window procedure for the static Record, which
 * appends each PBM_SETPOS position to a shared list before calling the saved procedure. The state
 * lives in namespace globals because the procedure has no pointer to the recorder, so one recorder
 * at a time works, and constructing one clears the list.
 */
#include "ProgressRecorder.h"

#include <commctrl.h>

#include <mutex>

namespace {
// One bar is recorded at a time; the procedure has no other way to the recorder.
std::mutex g_mutex;
std::vector<int> g_positions;
WNDPROC g_original = nullptr;
std::function<void(int)> g_onPosition;
}

ProgressRecorder::ProgressRecorder(HWND bar) : m_bar(bar)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_positions.clear();
    g_original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(bar, GWLP_WNDPROC));
    m_original = g_original;
    SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProgressRecorder::Record));
}

ProgressRecorder::~ProgressRecorder()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_onPosition = nullptr;
    }
    // The bar may already be destroyed along with its dialog, and then there is nothing to
    // restore.
    if (IsWindow(m_bar))
        SetWindowLongPtrW(m_bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_original));
}

std::vector<int> ProgressRecorder::Positions() const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_positions;
}

void ProgressRecorder::OnPosition(std::function<void(int position)> onPosition)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_onPosition = std::move(onPosition);
}

LRESULT CALLBACK ProgressRecorder::Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC original;
    std::function<void(int)> onPosition;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (message == PBM_SETPOS) {
            g_positions.push_back(static_cast<int>(wParam));
            // The callback is copied under the lock and run after the original procedure and
            // outside the lock, so the bar already shows the position and the callback may call
            // Positions without deadlocking.
            onPosition = g_onPosition;
        }
        original = g_original;
    }
    const LRESULT result = CallWindowProcW(original, window, message, wParam, lParam);
    if (onPosition)
        onPosition(static_cast<int>(wParam));
    return result;
}
