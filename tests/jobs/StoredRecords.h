// Diagnostic records as the tool stores them, for the emulated flash.
#pragma once

#include "JobFolder.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kFlashSize = 0x1000000;
// The 30 record pages begin this far below the top of the flash.
constexpr uint32_t kRecordBase = kFlashSize - 0x30000;

struct StoredCode {
    uint8_t high;  // the code's bytes as stored, high byte first
    uint8_t low;
    std::string text;
};

// A record page: "VELMORAX", the sort key little-endian at 9, the VIN at
// 13, the count at 30 and the entries at 32; texts from offset 0x200 on,
// each followed by a zero byte that the entry's size counts.
Bytes RecordPage(uint32_t sortKey, const std::string& vin, const std::vector<StoredCode>& codes = {});

// Puts a page into the record area of emulated tool 0.
void StoreRecordPage(unsigned page, const Bytes& bytes);

// The report block of a record as a user reads it, given the place and
// the text of each of its lines (after the TAB).
std::string ReportBlock(unsigned place, const std::string& vin, const std::vector<std::string>& lines = {});
