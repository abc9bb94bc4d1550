#include "OtherCopyUsingTheTool.h"

namespace {

// The holder program, in the test program's own folder.
std::string HolderPath()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder.erase(folder.find_last_of('\\') + 1);
    return folder + "tool_in_use_holder.exe";
}

// Reads the holder's output up to its first line end, which is "\r\n".
std::string ReadLine(HANDLE from)
{
    std::string line;
    char c = 0;
    DWORD read = 0;
    while (ReadFile(from, &c, 1, &read, nullptr) && read == 1 && c != '\n')
        if (c != '\r')
            line += c;
    return line;
}

} // namespace

OtherCopyUsingTheTool::OtherCopyUsingTheTool(Waiting waiting)
{
    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
    HANDLE holderInput = nullptr;
    HANDLE holderOutput = nullptr;
    if (!CreatePipe(&holderInput, &m_toHolder, &inheritable, 0))
        return;
    if (!CreatePipe(&m_fromHolder, &holderOutput, &inheritable, 0)) {
        CloseHandle(holderInput);
        return;
    }
    SetHandleInformation(m_toHolder, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(m_fromHolder, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = holderInput;
    startup.hStdOutput = holderOutput;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string commandLine = "\"" + HolderPath() + "\"" + (waiting == Waiting::Not ? " try" : "");
    const bool started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &m_process);
    // Only the holder keeps its ends: the reads below end when it does.
    CloseHandle(holderInput);
    CloseHandle(holderOutput);
    if (started)
        m_got = ReadLine(m_fromHolder);
}

OtherCopyUsingTheTool::~OtherCopyUsingTheTool()
{
    // Its input ending, a holder still running lets go and ends, so the
    // next test does not find the mutex abandoned.
    if (m_toHolder)
        CloseHandle(m_toHolder);
    if (m_process.hProcess) {
        if (WaitForSingleObject(m_process.hProcess, 10000) == WAIT_TIMEOUT)
            TerminateProcess(m_process.hProcess, 1);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    if (m_fromHolder)
        CloseHandle(m_fromHolder);
}

bool OtherCopyUsingTheTool::Release()
{
    DWORD written = 0;
    DWORD exitCode = 1;
    return WriteFile(m_toHolder, "release\n", 8, &written, nullptr) &&
           WaitForSingleObject(m_process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
           GetExitCodeProcess(m_process.hProcess, &exitCode) && exitCode == 0;
}

bool OtherCopyUsingTheTool::Crash()
{
    return TerminateProcess(m_process.hProcess, 3) &&
           WaitForSingleObject(m_process.hProcess, INFINITE) == WAIT_OBJECT_0;
}
