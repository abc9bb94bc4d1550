// Another copy of the updater, as far as the tool is concerned: a process
// that holds the tool-in-use mutex until told to let go, or until it is
// killed while holding it.
#pragma once

#include <windows.h>

class OtherCopyUsingTheTool {
public:
    // Starts the holder beside the test program and waits until it holds
    // the mutex; Holds() tells whether it got there.
    OtherCopyUsingTheTool();
    ~OtherCopyUsingTheTool();
    OtherCopyUsingTheTool(const OtherCopyUsingTheTool&) = delete;
    OtherCopyUsingTheTool& operator=(const OtherCopyUsingTheTool&) = delete;

    bool Holds() const { return m_holds; }
    // Lets go of the mutex and ends, as a copy whose job is done.
    bool Release();
    // Ends at once without letting go, as a copy that crashed.
    bool Crash();

private:
    PROCESS_INFORMATION m_process = {};
    HANDLE m_toHolder = nullptr;
    HANDLE m_fromHolder = nullptr;
    bool m_holds = false;
};
