// Every change a user sees on the main dialog, in the order it happens:
// the status line's text, the bar's position and each button turning on
// or off, caught as the controls receive them, and whatever the test notes
// in between (the message boxes).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class DialogChangeLog {
public:
    // Watches the status line, the bar and the four buttons of `dialog`.
    explicit DialogChangeLog(HWND dialog);
    ~DialogChangeLog();
    DialogChangeLog(const DialogChangeLog&) = delete;
    DialogChangeLog& operator=(const DialogChangeLog&) = delete;

    // Adds an entry of the test's own, from any thread.
    void Note(const std::string& entry);
    std::vector<std::string> Entries() const;

private:
    std::vector<HWND> m_watched;
};

// The entries as the log writes them. Each text is set and each position
// sent even when it is the one shown already; a button is only logged when
// it actually turns on or off.
namespace change {
std::string Status(const std::string& text);  // UTF-8
std::string Bar(int position);
std::string On(int buttonId);
std::string Off(int buttonId);
std::string Box(const std::string& text);  // UTF-8
} // namespace change
