// The diagnostic records the scan tool keeps in 30 flash pages, one record
// per page. Plain bytes, no window: the records come from the tool, so
// nothing here trusts a field to stay inside the record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t kRecordSize = 4096;
constexpr size_t kRecordPageCount = 30;

// A page holds a record when it starts with these eight bytes (no terminator).
constexpr char kRecordSignature[] = "VELMORAX";
constexpr size_t kSignatureSize = sizeof kRecordSignature - 1;

// Field offsets from the record's first byte.
constexpr size_t kSortKeyOffset = 9;
constexpr size_t kVinOffset = 13;
constexpr size_t kVinSize = 17;
constexpr size_t kCodeCountOffset = 30;
constexpr size_t kEntriesOffset = 32;
constexpr size_t kEntrySize = 8;

// A whole 4096-byte page payload that carries the signature.
using DiagnosticRecord = std::array<uint8_t, kRecordSize>;

// One trouble code as an entry describes it.
struct TroubleCodeEntry {
    uint16_t textOffset; // 12 bits: 0 to 4095 from the record's start
    uint16_t textSize;   // the text is textSize - 1 bytes long, in 16 bits
    uint16_t code;       // bits 15-14 the system letter, 13-0 the number
};

// True when the first eight bytes of a page payload are "VELMORAX",
// upper case as written.
bool IsDiagnosticRecord(const uint8_t* payload);

// The record's sort key: bytes 9-12, little-endian.
uint32_t RecordSortKey(const DiagnosticRecord& record);

// How many trouble-code entries follow the header (byte 30). Every one of
// the 255 possible lies inside the record.
uint8_t RecordCodeCount(const DiagnosticRecord& record);

// Entry k (0 to 254) at offset 32 + 8k. The high four bits of entry byte 1
// are not part of the offset; the code is stored big-endian.
TroubleCodeEntry ReadTroubleCodeEntry(const DiagnosticRecord& record, uint8_t k);

// The length the entry claims for its text: textSize - 1, wrapping in
// 16 bits, so a textSize of 0 claims 65535 bytes.
uint16_t ClaimedTextLength(const TroubleCodeEntry& entry);
