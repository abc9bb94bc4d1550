/*
 * Starts worker threads through the C runtime's _beginthreadex, each tied to a heap CWinThread.
 * The thread is always created suspended, so its handle, id and priority are set before the
 * procedure can run. Start then runs the procedure and, when m_bAutoDelete is set, deletes the
 * object, whose destructor closes the handle.
 */
#include "Thread.h"

#include <process.h>

CWinThread::~CWinThread()
{
    if (m_hThread)
        CloseHandle(m_hThread);
}

DWORD CWinThread::ResumeThread()
{
    return ::ResumeThread(m_hThread);
}

unsigned __stdcall CWinThread::Start(void* self)
{
    auto* thread = static_cast<CWinThread*>(self);
    const UINT exitCode = thread->m_procedure(thread->m_parameter);
    // The exit code is read out first because nothing of the object may be touched after the
    // delete.
    if (thread->m_bAutoDelete)
        delete thread;
    return exitCode;
}

CWinThread* AfxBeginThread(AFX_THREADPROC procedure, LPVOID parameter, int priority, UINT stackSize,
                           DWORD createFlags, LPSECURITY_ATTRIBUTES security)
{
    auto* thread = new CWinThread;
    thread->m_procedure = procedure;
    thread->m_parameter = parameter;
    unsigned threadId = 0;
    const uintptr_t handle = _beginthreadex(security, stackSize, &CWinThread::Start, thread,
                                            CREATE_SUSPENDED, &threadId);
    if (handle == 0) {
        delete thread;
        return nullptr;
    }
    thread->m_hThread = reinterpret_cast<HANDLE>(handle);
    thread->m_nThreadID = threadId;
    SetThreadPriority(thread->m_hThread, priority);
    if (!(createFlags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}
