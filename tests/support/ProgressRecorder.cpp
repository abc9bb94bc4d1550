#include "ProgressRecorder.h"

#include <commctrl.h>

#include <mutex>

namespace {
// One bar is recorded at a time; the procedure has no other way to the recorder.
std::mutex g_mutex;
std::vector<int> g_positions;
WNDPROC g_original = nullptr;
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
    if (IsWindow(m_bar))
        SetWindowLongPtrW(m_bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_original));
}

std::vector<int> ProgressRecorder::Positions() const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_positions;
}

LRESULT CALLBACK ProgressRecorder::Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC original;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (message == PBM_SETPOS)
            g_positions.push_back(static_cast<int>(wParam));
        original = g_original;
    }
    return CallWindowProcW(original, window, message, wParam, lParam);
}
