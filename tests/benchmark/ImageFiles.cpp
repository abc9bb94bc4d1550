/*
 * Writes a benchmark image as repeated copies of one 64 KiB pattern buffer, so memory use stays at
 * one piece for any image size. An empty Write through the folder comes first so that the file's
 * folders exist.
 */
#include "ImageFiles.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kPieceSize = 64 * 1024;

std::vector<uint8_t> Pattern()
{
    std::vector<uint8_t> piece(kPieceSize);
    for (size_t i = 0; i < piece.size(); ++i)
        piece[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    return piece;
}

} // namespace

bool WriteImage(const JobFolder& folder, const std::string& relative, size_t size)
{
    folder.Write(relative, Bytes());  // makes its folders
    const HANDLE file = CreateFileA(folder.PathOf(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const std::vector<uint8_t> piece = Pattern();
    bool whole = true;
    for (size_t written = 0; whole && written < size;) {
        // The last piece is cut short: a 100000-byte image writes 65536 then 34464 bytes.
        const DWORD length = static_cast<DWORD>(std::min(kPieceSize, size - written));
        DWORD done = 0;
        whole = WriteFile(file, piece.data(), length, &done, nullptr) && done == length;
        written += done;
    }
    CloseHandle(file);
    return whole;
}
