// The job threads that the main dialog has started, and their turns on the
// tool. Destroying this object waits until every one of them has ended, so
// no job outlives the dialog it works on; the wait keeps serving messages
// sent from those threads.
#pragma once

#include "Framework.h"
#include "ToolTurns.h"

#include <functional>
#include <vector>

class CMFCApplication1Dlg;

class JobThreads {
public:
    JobThreads() = default;
    JobThreads(const JobThreads&) = delete;
    JobThreads& operator=(const JobThreads&) = delete;
    ~JobThreads();

    // Starts `procedure(parameter)` at normal priority, its turn on the tool
    // after those started before it. Starts nothing when the same job
    // already waits for its turn, or the window is closing. A thread that
    // cannot be created leaves nothing behind.
    void Start(AFX_THREADPROC procedure, LPVOID parameter);
    // The window begins to close: jobs still waiting for the tool end
    // without using it, and no new one starts.
    void Close();
    // On a job's thread: see ToolTurns::Take.
    void TakeTurn(const std::function<void()>& use);

private:
    void ForgetEnded();

    ToolTurns m_turns;
    std::vector<CWinThread*> m_threads;
};

// A job thread's whole work: runs `job` on the dialog in its turn on the
// tool. Gives the thread's exit code, which nothing reads: 0.
UINT RunInToolTurn(LPVOID dialog, void (*job)(CMFCApplication1Dlg& dialog));
