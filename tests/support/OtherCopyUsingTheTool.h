// Another copy of the updater, as far as the tool is concerned: a process
// that holds the tool-in-use mutex until told to let go, or until it is
// killed while holding it; or one that only tries to take it, and ends
// when it is taken.
#pragma once

#include <windows.h>

#include <string>

class OtherCopyUsingTheTool {
public:
    enum class Waiting { UntilFree, Not };

    // Starts the holder beside the test program and waits until it holds
    // the mutex, or, with Waiting::Not, until it has found it taken;
    // Holds() tells whether it got it.
    explicit OtherCopyUsingTheTool(Waiting waiting = Waiting::UntilFree);
    ~OtherCopyUsingTheTool();
    OtherCopyUsingTheTool(const OtherCopyUsingTheTool&) = delete;
    OtherCopyUsingTheTool& operator=(const OtherCopyUsingTheTool&) = delete;

    bool Holds() const { return m_got == "held" || m_got == "abandoned"; }
    // It got the mutex from a copy that ended while holding it.
    bool FoundItAbandoned() const { return m_got == "abandoned"; }
    // Lets go of the mutex and ends, as a copy whose job is done.
    bool Release();
    // Ends at once without letting go, as a copy that crashed.
    bool Crash();

private:
    PROCESS_INFORMATION m_process = {};
    HANDLE m_toHolder = nullptr;
    HANDLE m_fromHolder = nullptr;
    std::string m_got;  // the holder's first line
};
