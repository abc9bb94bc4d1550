/*
 * Maps the open flags onto CreateFileA's access, share and disposition arguments, and turns each
 * failed transfer into a thrown CFileException carrying GetLastError. A CFile owns one handle,
 * released by Close or by the destructor. CStdioFile decides at Open whether it appends, then
 * seeks to the end before each write.
 */
#include "File.h"

namespace {

DWORD AccessOf(UINT flags)
{
    // Only the low two bits choose the access; with both set, the value falls to read access.
    switch (flags & 0x3) {
    case CFile::modeWrite:
        return GENERIC_WRITE;
    case CFile::modeReadWrite:
        return GENERIC_READ | GENERIC_WRITE;
    default:
        return GENERIC_READ;
    }
}

DWORD ShareOf(UINT flags)
{
    switch (flags & 0x70) {
    case CFile::shareDenyWrite:
        return FILE_SHARE_READ;
    case CFile::shareDenyRead:
        return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:
        return 0;  // compatibility and exclusive modes admit nobody
    }
}

DWORD DispositionOf(UINT flags)
{
    // modeCreate alone creates or truncates; adding modeNoTruncate opens an existing file with its
    // contents kept.
    if (!(flags & CFile::modeCreate))
        return OPEN_EXISTING;
    return (flags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
}

[[noreturn]] void RaiseLastError()
{
    throw CFileException(GetLastError());
}

} // namespace

CFile::~CFile()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
    // A second Open on an object already holding a file fails and leaves that handle as it is.
    if (m_hFile != INVALID_HANDLE_VALUE) {
        if (error)
            *error = CFileException(ERROR_ALREADY_INITIALIZED);
        return FALSE;
    }
    // Child processes inherit the handle unless modeNoInherit is given.
    SECURITY_ATTRIBUTES security = {sizeof(security), nullptr, (openFlags & modeNoInherit) == 0};
    m_hFile = CreateFileA(fileName, AccessOf(openFlags), ShareOf(openFlags), &security, DispositionOf(openFlags),
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE) {
        if (error)
            *error = CFileException(GetLastError());
        return FALSE;
    }
    return TRUE;
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
        RaiseLastError();
    return static_cast<ULONGLONG>(size.QuadPart);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(m_hFile, distance, &position, from))
        RaiseLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

UINT CFile::Read(void* buffer, UINT count)
{
    DWORD read = 0;
    if (!ReadFile(m_hFile, buffer, count, &read, nullptr))
        RaiseLastError();
    return read;
}

void CFile::Write(const void* buffer, UINT count)
{
    DWORD written = 0;
    if (!WriteFile(m_hFile, buffer, count, &written, nullptr))
        RaiseLastError();
    // A write that stops short has run out of room.
    if (written != count)
        throw CFileException(ERROR_DISK_FULL);
}

void CFile::Close()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    // The member is cleared before CloseHandle, so when a failed close raises, the destructor does
    // not close the same handle again.
    const HANDLE file = m_hFile;
    m_hFile = INVALID_HANDLE_VALUE;
    if (!CloseHandle(file))
        RaiseLastError();
}

BOOL CStdioFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
    const bool writes = (openFlags & (modeWrite | modeReadWrite)) != 0;
    // Append needs all three: write access, modeCreate and modeNoTruncate; e.g. modeWrite |
    // modeCreate without modeNoTruncate truncates and writes from the start.
    m_append = writes && (openFlags & modeCreate) && (openFlags & modeNoTruncate);
    return CFile::Open(fileName, openFlags, error);
}

void CStdioFile::Write(const void* buffer, UINT count)
{
    // Seeking before every write keeps output at the end even after the caller has moved the file
    // pointer.
    if (m_append)
        Seek(0, end);
    CFile::Write(buffer, count);
}
