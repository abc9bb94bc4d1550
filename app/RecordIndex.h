// The index of the records found in one review: where each lies in the
// record store and its sort key. Sorting moves index entries, never records.
#pragma once

#include <cstddef>
#include <cstdint>

struct RecordIndexEntry {
    uint8_t slot;     // the record's slot in the record store
    uint32_t sortKey; // copied from the record when it was found
};

// Orders the first `count` entries by sortKey, ascending, with the exchange
// sort the report has always used: for each place p, every later entry q
// with a smaller key is exchanged into p. Equal keys are never exchanged,
// yet their order can still change, and reports depend on that order.
void SortRecordIndex(RecordIndexEntry* entries, size_t count);
