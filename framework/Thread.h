// Worker threads.
#pragma once

#include <windows.h>

using AFX_THREADPROC = UINT (*)(LPVOID);

class CWinThread {
public:
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    // When true the object closes its handle and deletes itself as the
    // thread ends; clear it before resuming to keep the handle for waiting.
    BOOL m_bAutoDelete = TRUE;

    ~CWinThread();
    DWORD ResumeThread();

private:
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, LPSECURITY_ATTRIBUTES);
    CWinThread() = default;
    static unsigned __stdcall Start(void* self);

    AFX_THREADPROC m_procedure = nullptr;
    LPVOID m_parameter = nullptr;
};

// Starts `procedure(parameter)` on a new thread. Returns nullptr when the
// thread cannot be created.
CWinThread* AfxBeginThread(AFX_THREADPROC procedure, LPVOID parameter, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
