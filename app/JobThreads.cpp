#include "JobThreads.h"

#include "MainDialog.h"

namespace {

bool HasEnded(const CWinThread* thread)
{
    return WaitForSingleObject(thread->m_hThread, 0) == WAIT_OBJECT_0;
}

// Waits for the thread while letting other threads' SendMessage calls to
// this thread through, so a job blocked in one cannot dead-lock the wait.
void WaitServingSentMessages(const CWinThread* thread)
{
    HANDLE handle = thread->m_hThread;
    while (MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

} // namespace

JobThreads::~JobThreads()
{
    // However the dialog ended, a job still waiting must not start now.
    Close();
    for (CWinThread* thread : m_threads) {
        WaitServingSentMessages(thread);
        delete thread;
    }
}

void JobThreads::Start(AFX_THREADPROC procedure, LPVOID parameter)
{
    ForgetEnded();
    if (!m_turns.Admits(procedure))
        return;
    m_threads.reserve(m_threads.size() + 1);
    CWinThread* thread = AfxBeginThread(procedure, parameter, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread)
        return;
    thread->m_bAutoDelete = FALSE;
    m_threads.push_back(thread);
    // Queued here, on the window's thread, so the turns follow the presses.
    m_turns.Queue(thread->m_nThreadID, procedure);
    thread->ResumeThread();
}

void JobThreads::Close()
{
    m_turns.Close();
}

void JobThreads::TakeTurn(const std::function<void()>& use)
{
    m_turns.Take(use);
}

void JobThreads::ForgetEnded()
{
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        if (HasEnded(*it)) {
            delete *it;
            it = m_threads.erase(it);
        } else {
            ++it;
        }
    }
}

UINT RunInToolTurn(LPVOID parameter, void (*job)(CMFCApplication1Dlg& dialog))
{
    auto* dialog = static_cast<CMFCApplication1Dlg*>(parameter);
    dialog->m_jobs.TakeTurn([dialog, job] { job(*dialog); });
    return 0;
}
