// Records every position sent to a progress bar, in order, by standing in
// front of the bar's window procedure.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

class ProgressRecorder {
public:
    explicit ProgressRecorder(HWND bar);
    ~ProgressRecorder();
    ProgressRecorder(const ProgressRecorder&) = delete;
    ProgressRecorder& operator=(const ProgressRecorder&) = delete;

    std::vector<int> Positions() const;
    // Runs on the bar's thread after each position the bar takes.
    void OnPosition(std::function<void(int position)> onPosition);

private:
    static LRESULT CALLBACK Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_bar;
    WNDPROC m_original;
};
