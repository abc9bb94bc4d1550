#include "OtherProcessHandles.h"

#include <windows.h>

#include <vector>

namespace {

// The system's extended handle list (information class 64). Wine fills
// the owner, the handle and its object type, but not the object's address.
constexpr ULONG kExtendedHandleInformation = 64;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

struct HandleEntry {
    PVOID object;
    ULONG_PTR ownerId;
    ULONG_PTR handle;
    ULONG grantedAccess;
    USHORT creatorBackTraceIndex;
    USHORT objectTypeIndex;
    ULONG attributes;
    ULONG reserved;
};

struct HandleList {
    ULONG_PTR count;
    ULONG_PTR reserved;
    HandleEntry entries[1];
};

using QuerySystemInformation = LONG(NTAPI*)(ULONG, PVOID, ULONG, PULONG);

// This process's entries; empty when the list cannot be read.
std::vector<HandleEntry> OwnHandles()
{
    const auto query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    std::vector<HandleEntry> own;
    if (!query)
        return own;
    std::vector<char> buffer(1 << 16);
    LONG status;
    ULONG needed = 0;
    while ((status = query(kExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) ==
           kInfoLengthMismatch)
        buffer.resize(buffer.size() * 2);
    if (status < 0)
        return own;
    const auto* list = reinterpret_cast<const HandleList*>(buffer.data());
    const ULONG_PTR self = GetCurrentProcessId();
    for (ULONG_PTR i = 0; i < list->count; ++i)
        if (list->entries[i].ownerId == self)
            own.push_back(list->entries[i]);
    return own;
}

int TypeOf(const std::vector<HandleEntry>& handles, HANDLE handle)
{
    for (const HandleEntry& entry : handles)
        if (entry.handle == reinterpret_cast<ULONG_PTR>(handle))
            return entry.objectTypeIndex;
    return -1;
}

} // namespace

int HandlesToOtherProcesses()
{
    // Handles of our own to this process and this thread show which type
    // index stands for a process and which for a thread.
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentProcessId());
    const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentThreadId());
    const std::vector<HandleEntry> handles = OwnHandles();
    const int processType = TypeOf(handles, process);
    const int threadType = TypeOf(handles, thread);
    CloseHandle(process);
    CloseHandle(thread);
    if (processType < 0 || threadType < 0 || processType == threadType)
        return -1;

    const DWORD self = GetCurrentProcessId();
    int count = 0;
    for (const HandleEntry& entry : handles) {
        const HANDLE handle = reinterpret_cast<HANDLE>(entry.handle);
        // 0 when another thread has closed the handle since the list was read.
        DWORD owner = 0;
        if (entry.objectTypeIndex == processType)
            owner = GetProcessId(handle);
        else if (entry.objectTypeIndex == threadType)
            owner = GetProcessIdOfThread(handle);
        if (owner != 0 && owner != self)
            ++count;
    }
    return count;
}
