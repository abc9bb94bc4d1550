#include "WorkingFolder.h"

#include <windows.h>

std::string CurrentDirectoryText()
{
    // Start with the usual room; a longer directory reports the size it
    // needs, and is read again whole rather than cut off.
    std::string directory(256, '\0');
    for (;;) {
        const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(directory.size()), &directory[0]);
        if (length == 0)
            return ".";
        if (length < directory.size()) {
            directory.resize(length);
            return directory;
        }
        directory.resize(length);
    }
}
