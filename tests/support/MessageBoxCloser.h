// Watches for message boxes, notes what each one shows and presses its OK
// button, as a user reading them would.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SeenMessageBox {
    HWND window = nullptr;
    std::string caption;    // UTF-8
    std::string text;       // UTF-8
    HWND owner = nullptr;
    bool hasIcon = false;
    int buttons = 0;
};

class MessageBoxCloser {
public:
    // Called with what each box shows while it is still up.
    using WhileShown = std::function<void(const SeenMessageBox& box)>;

    // The boxes that one thread shows.
    explicit MessageBoxCloser(DWORD threadId = GetCurrentThreadId(), WhileShown whileShown = {});
    // The boxes owned by a window, whichever thread shows them.
    explicit MessageBoxCloser(HWND owner, WhileShown whileShown = {});
    ~MessageBoxCloser();
    MessageBoxCloser(const MessageBoxCloser&) = delete;
    MessageBoxCloser& operator=(const MessageBoxCloser&) = delete;

    std::vector<SeenMessageBox> Seen() const;

private:
    void Watch();

    DWORD m_threadId = 0;
    HWND m_owner = nullptr;
    WhileShown m_whileShown;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<SeenMessageBox> m_seen;
    std::vector<HWND> m_handled;
    std::thread m_watcher;  // last: it starts once the rest is in place
};
