// The job threads that the main dialog has started. Destroying this object
// waits until every one of them has ended, so no job outlives the dialog it
// works on; the wait keeps serving messages sent from those threads.
#pragma once

#include "Framework.h"

#include <vector>

class JobThreads {
public:
    JobThreads() = default;
    JobThreads(const JobThreads&) = delete;
    JobThreads& operator=(const JobThreads&) = delete;
    ~JobThreads();

    // Starts `procedure(parameter)` at normal priority. A thread that
    // cannot be created leaves nothing behind.
    void Start(AFX_THREADPROC procedure, LPVOID parameter);

private:
    void ForgetEnded();

    std::vector<CWinThread*> m_threads;
};
