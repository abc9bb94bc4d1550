// Watches one thread for message boxes, notes what each one shows and
// presses its OK button, as a user reading them would.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SeenMessageBox {
    std::string caption;    // UTF-8
    std::string text;       // UTF-8
    HWND owner = nullptr;
    bool hasIcon = false;
    int buttons = 0;
};

class MessageBoxCloser {
public:
    explicit MessageBoxCloser(DWORD threadId = GetCurrentThreadId());
    ~MessageBoxCloser();
    MessageBoxCloser(const MessageBoxCloser&) = delete;
    MessageBoxCloser& operator=(const MessageBoxCloser&) = delete;

    std::vector<SeenMessageBox> Seen() const;

private:
    void Watch();

    DWORD m_threadId;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<SeenMessageBox> m_seen;
    std::vector<HWND> m_handled;
    std::thread m_watcher;
};
