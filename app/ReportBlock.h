// One record's block of text in the review report, as raw bytes.
#pragma once

#include "DiagnosticRecord.h"

#include <cstdint>
#include <vector>

// The block of `record` at place `place` (1 for the first) of the sorted
// order: the place "%.2d", TAB, "VIN: ", the 17 VIN bytes as stored,
// CR LF CR LF, TAB, "DTCNUMBER: ", the code count "%.2d", CR LF CR LF; then
// per entry TAB, the letter, four hex digits, a blank, the text bytes and
// CR LF CR LF. No NUL from the number formatting is part of it.
//
// The record comes from the tool, so its limits are not trusted:
// - a text that runs past the record's end (textSize 0 claims 65535 bytes)
//   is cut at the end of the record;
// - a code count of 100 or more is written with all its digits, and every
//   entry is still written;
// - the block is as long as its content needs, with no fixed limit.
// Nothing outside the record is read.
std::vector<uint8_t> FormatReportBlock(const DiagnosticRecord& record, unsigned place);
