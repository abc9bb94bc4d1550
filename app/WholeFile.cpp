#include "WholeFile.h"

bool WriteWholeFile(const char* path, const void* bytes, UINT length)
{
    CStdioFile file;
    if (!file.Open(path, kNewFileOpenFlags))
        return false;
    try {
        file.Write(bytes, length);
        file.Close();
        return true;
    } catch (const CFileException&) {
        // The file object closes a handle still open as it goes.
        return false;
    }
}

bool ReplaceWholeFile(const char* path, const char* temporaryPath, const void* bytes, UINT length)
{
    if (WriteWholeFile(temporaryPath, bytes, length) &&
        MoveFileExA(temporaryPath, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(temporaryPath);
    return false;
}
