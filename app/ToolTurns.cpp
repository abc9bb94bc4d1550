#include "ToolTurns.h"

#include "ToolInUseMutex.h"

#include <algorithm>

ToolTurns::ToolTurns()
    : m_closing(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      m_toolInUse(CreateMutexA(nullptr, FALSE, kToolInUseMutexName))
{
    // Without the mutex (its name taken by an object of another kind), the
    // jobs of this window still take turns among themselves.
}

ToolTurns::~ToolTurns()
{
    if (m_toolInUse)
        CloseHandle(m_toolInUse);
    if (m_closing)
        CloseHandle(m_closing);
}

bool ToolTurns::Admits(AFX_THREADPROC job)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return !m_closed && std::none_of(m_turns.begin(), m_turns.end(),
                                     [job](const Turn& turn) { return turn.job == job && !turn.holdsTool; });
}

void ToolTurns::Queue(DWORD threadId, AFX_THREADPROC job)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_turns.push_back({threadId, job, false});
}

void ToolTurns::Take(const std::function<void()>& use)
{
    const DWORD self = GetCurrentThreadId();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (TurnOf(self) == m_turns.end())
            m_turns.push_back({self, nullptr, false});
        m_changed.wait(lock, [&] { return m_closed || m_turns.front().threadId == self; });
    }
    if (!WaitForOtherCopies()) {
        Leave(self);
        return;
    }
    bool closed;
    {
        // Checked here, under the guard: the window may have begun to close
        // while this job waited for another copy.
        const std::lock_guard<std::mutex> lock(m_mutex);
        closed = m_closed;
        if (!closed)
            TurnOf(self)->holdsTool = true;
    }
    if (!closed)
        use();
    LetOtherCopiesIn();
    Leave(self);
}

void ToolTurns::Close()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
    SetEvent(m_closing);
    m_changed.notify_all();
}

bool ToolTurns::WaitForOtherCopies()
{
    if (!m_toolInUse)
        return true;
    // The closing event first: when both are signalled, closing wins.
    const HANDLE handles[] = {m_closing, m_toolInUse};
    switch (WaitForMultipleObjects(2, handles, FALSE, INFINITE)) {
    case WAIT_OBJECT_0 + 1:
    // A copy that ended while holding it, a crash: the tool is free again.
    case WAIT_ABANDONED_0 + 1:
        return true;
    default:
        return false;
    }
}

void ToolTurns::LetOtherCopiesIn()
{
    if (m_toolInUse)
        ReleaseMutex(m_toolInUse);
}

void ToolTurns::Leave(DWORD threadId)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_turns.erase(TurnOf(threadId));
    m_changed.notify_all();
}

std::deque<ToolTurns::Turn>::iterator ToolTurns::TurnOf(DWORD threadId)
{
    return std::find_if(m_turns.begin(), m_turns.end(),
                        [threadId](const Turn& turn) { return turn.threadId == threadId; });
}
