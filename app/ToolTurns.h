// Keeps the jobs off the tool while another job uses it.
#pragma once

#include "Framework.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// The turns of one window's jobs on the tool. They take the tool one at a
// time, in the order they were started, and each waits besides for any
// other copy of the program to be done with it. Once the window begins to
// close, a job that has not taken the tool yet never does: nobody would see
// what it did.
class ToolTurns {
public:
    ToolTurns();
    ~ToolTurns();
    ToolTurns(const ToolTurns&) = delete;
    ToolTurns& operator=(const ToolTurns&) = delete;

    // False when the window is closing, or when `job` already waits for its
    // turn: pressing its button again then adds nothing.
    bool Admits(AFX_THREADPROC job);
    // Queues the turn of the thread about to run `job`, before it runs.
    void Queue(DWORD threadId, AFX_THREADPROC job);
    // On a job's thread: waits for its turn, then calls `use` while the tool
    // is the job's alone. A thread with no turn queued joins at the end.
    // Returns without calling `use` when the window begins to close first.
    void Take(const std::function<void()>& use);
    // Called on the window's thread as the window begins to close.
    void Close();

private:
    struct Turn {
        DWORD threadId;
        AFX_THREADPROC job;  // nullptr for a turn not queued by a button
        bool holdsTool;
    };

    // The turn of a thread; the caller holds m_mutex.
    std::deque<Turn>::iterator TurnOf(DWORD threadId);
    // Waits until no other copy of the program uses the tool, and takes it
    // from them. False when the window began to close first.
    bool WaitForOtherCopies();
    void LetOtherCopiesIn();
    void Leave(DWORD threadId);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Turn> m_turns;
    bool m_closed = false;
    HANDLE m_closing;    // set with m_closed, for the wait on other copies
    HANDLE m_toolInUse;  // the named mutex, or nullptr if it cannot be had
};
