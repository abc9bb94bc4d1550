// Building diagnostic records byte by byte for the tests.
#pragma once

#include "DiagnosticRecord.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Entry = std::array<uint8_t, kEntrySize>;

// A signed record whose other bytes all differ from their neighbours, so a
// text taken from the wrong offset shows. Code count 0.
inline DiagnosticRecord PatternRecord()
{
    DiagnosticRecord record;
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<uint8_t>(i * 7 + i / 256);
    std::memcpy(record.data(), kRecordSignature, kSignatureSize);
    record[kCodeCountOffset] = 0;
    return record;
}

inline void PutEntry(DiagnosticRecord& record, size_t k, const Entry& entry)
{
    std::memcpy(&record[kEntriesOffset + kEntrySize * k], entry.data(), entry.size());
}

// An entry as the tool lays it out: offset low byte, high bits, size
// little-endian, code big-endian, two unused bytes.
inline Entry MakeEntry(uint16_t textOffset, uint16_t textSize, uint16_t code)
{
    return {static_cast<uint8_t>(textOffset), static_cast<uint8_t>(textOffset >> 8),
            static_cast<uint8_t>(textSize), static_cast<uint8_t>(textSize >> 8),
            static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), 0, 0};
}

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline std::vector<uint8_t> RecordBytes(const DiagnosticRecord& record, size_t offset, size_t size)
{
    return std::vector<uint8_t>(record.begin() + offset, record.begin() + offset + size);
}
