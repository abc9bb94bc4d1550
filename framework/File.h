// Files opened by name and moved as raw bytes. Open reports failure by its
// result; Read, Write, Seek, GetLength and Close raise CFileException, so a
// caller handles a failed transfer where it can tell the user.
#pragma once

#include "CString.h"

#include <windows.h>

class CFileException {
public:
    explicit CFileException(DWORD osError = 0) : m_lOsError(static_cast<LONG>(osError)) {}
    // The system's error code of the failed call.
    LONG m_lOsError;
};

class CFile {
public:
    // The open flags, by their usual values, combined with |.
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes a file still open; a failure then goes unreported.
    virtual ~CFile();

    // Opens or creates the file as the flags say. Without a share flag no
    // other opener is admitted while the file is open. FALSE on failure,
    // with the system's error in `error` when one is given.
    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);

    ULONGLONG GetLength() const;
    ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    // The count of bytes read, fewer at the end of the file.
    UINT Read(void* buffer, UINT count);
    // Writes all `count` bytes or raises.
    virtual void Write(const void* buffer, UINT count);
    void Close();

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
};

// A file used as a stream. Every byte is written as it is: no newline
// translation. Created without truncating (modeCreate with modeNoTruncate)
// to write, it is in append mode: every write lands at the end of the file.
class CStdioFile : public CFile {
public:
    BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;
    void Write(const void* buffer, UINT count) override;

private:
    bool m_append = false;
};
