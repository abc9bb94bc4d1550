/*
 * Decodes fields of a 4096-byte diagnostic record at fixed offsets: signature check, sort key,
 * code count and the packed trouble-code entries.
 */
#include "DiagnosticRecord.h"

#include <cstring>

bool IsDiagnosticRecord(const uint8_t* payload)
{
    // Reads exactly eight bytes, so the payload must hold at least that many.
    return std::memcmp(payload, kRecordSignature, kSignatureSize) == 0;
}

uint32_t RecordSortKey(const DiagnosticRecord& record)
{
    const uint8_t* key = &record[kSortKeyOffset];
    // Each byte is widened to 32 bits before shifting, so byte 12 shifted by 24 stays unsigned;
    // bytes 01 02 03 04 give 0x04030201.
    return static_cast<uint32_t>(key[0]) | static_cast<uint32_t>(key[1]) << 8 |
           static_cast<uint32_t>(key[2]) << 16 | static_cast<uint32_t>(key[3]) << 24;
}

uint8_t RecordCodeCount(const DiagnosticRecord& record)
{
    return record[kCodeCountOffset];
}

TroubleCodeEntry ReadTroubleCodeEntry(const DiagnosticRecord& record, uint8_t k)
{
    // For k = 254 the entry starts at 32 + 2032 = 2064, well inside the record.
    const uint8_t* e = &record[kEntriesOffset + kEntrySize * k];
    TroubleCodeEntry entry;
    // Bytes 34 F2 give offset 0x234: the 0xF0 of byte 1 is dropped.
    entry.textOffset = static_cast<uint16_t>((e[1] & 0x0F) << 8 | e[0]);
    entry.textSize = static_cast<uint16_t>(e[3] << 8 | e[2]);
    // Bytes 41 23 give code 0x4123: bits 15-14 are 01, number 0x0123.
    entry.code = static_cast<uint16_t>(e[4] << 8 | e[5]);
    return entry;
}

uint16_t ClaimedTextLength(const TroubleCodeEntry& entry)
{
    // A textSize of 5 claims 4 bytes.
    return static_cast<uint16_t>(entry.textSize - 1u);
}
