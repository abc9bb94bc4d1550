/*
 * Loads a firmware image whole, refusing oversized files, and closes image files quietly.
 */
#include "ImageFile.h"

#include "DownloadPlan.h"

#include <climits>
#include <new>

bool ReadWholeImage(CFile& file, std::vector<uint8_t>& image)
{
    // Cleared first, so an early failure also leaves it empty.
    image.clear();
    try {
        const ULONGLONG length = file.GetLength();
        // Checked against INT_MAX before the cast, so a huge length cannot wrap into a small int.
        if (length > INT_MAX || !ImageFits(static_cast<int>(length)))
            return false;
        image.assign(static_cast<size_t>(length), 0);
        file.SeekToBegin();
        file.Read(image.data(), static_cast<UINT>(image.size()));
        return true;
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    // A fresh vector, not clear(), also frees the capacity.
    image = std::vector<uint8_t>();
    return false;
}

void CloseImage(CFile& file)
{
    try {
        file.Close();
    } catch (const CFileException&) {
    }
}
