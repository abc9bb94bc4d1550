#include "RecordIndex.h"

#include <utility>

void SortRecordIndex(RecordIndexEntry* entries, size_t count)
{
    // Not a std::sort: for equal keys the report keeps this exact order.
    for (size_t p = 0; p + 1 < count; ++p) {
        for (size_t q = p + 1; q < count; ++q) {
            if (entries[p].sortKey > entries[q].sortKey)
                std::swap(entries[p], entries[q]);
        }
    }
}
