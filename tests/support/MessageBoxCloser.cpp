/*
 * A watcher thread, started last by either constructor, polls every 10 ms for dialog windows of
 * one thread or of one owner window. For each new box it reads the caption, text, owner, icon and
 * visible button count, records them under the mutex, runs the caller's callback while the box is
 * still up, then posts IDOK. The destructor sets the stop flag and joins, so no callback runs once
 * it returns; Seen() hands out a copy of the record.
 */
#include "MessageBoxCloser.h"

#include "WindowQueries.h"

#include <algorithm>

namespace {

// Control ids of the system's message box.
constexpr int kMessageTextId = 0xFFFF;
constexpr int kMessageIconId = 1088;

// Only visible children of class Button count, so hidden buttons are left out.
int CountButtons(HWND box)
{
    int buttons = 0;
    for (HWND child : ChildrenInOrder(box))
        if (IsWindowVisible(child) && ClassNameOf(child) == "Button")
            ++buttons;
    return buttons;
}

} // namespace

MessageBoxCloser::MessageBoxCloser(DWORD threadId, WhileShown whileShown)
    : m_threadId(threadId), m_whileShown(std::move(whileShown)), m_watcher([this] { Watch(); })
{
}

MessageBoxCloser::MessageBoxCloser(HWND owner, WhileShown whileShown)
    : m_owner(owner), m_whileShown(std::move(whileShown)), m_watcher([this] { Watch(); })
{
}

MessageBoxCloser::~MessageBoxCloser()
{
    m_stop = true;
    m_watcher.join();
}

std::vector<SeenMessageBox> MessageBoxCloser::Seen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

void MessageBoxCloser::Watch()
{
    while (!m_stop) {
        // An owner window, when one was given, takes precedence over the thread id.
        const auto boxes = m_owner ? DialogWindowsOwnedBy(m_owner) : DialogWindowsOfThread(m_threadId);
        for (HWND box : boxes) {
            // A box can still be listed for a while after IDOK is posted; m_handled keeps it from
            // being recorded twice, and only this thread touches it, so it needs no lock.
            if (std::find(m_handled.begin(), m_handled.end(), box) != m_handled.end())
                continue;
            SeenMessageBox seen;
            seen.window = box;
            seen.caption = WindowTextUtf8(box);
            seen.text = WindowTextUtf8(GetDlgItem(box, kMessageTextId));
            seen.owner = GetWindow(box, GW_OWNER);
            HWND icon = GetDlgItem(box, kMessageIconId);
            seen.hasIcon = icon && IsWindowVisible(icon) && SendMessageW(icon, STM_GETICON, 0, 0) != 0;
            seen.buttons = CountButtons(box);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_seen.push_back(seen);
            }
            if (m_whileShown)
                m_whileShown(seen);
            m_handled.push_back(box);
            // Posted rather than sent, so the watcher never blocks on the box's thread; the
            // callback has already run while the box was up.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
        Sleep(10);
    }
}
