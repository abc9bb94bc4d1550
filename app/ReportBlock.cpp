#include "ReportBlock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kCodeLetters[] = "PCBU";
constexpr char kLineEnd[] = "\r\n\r\n";

void AppendBytes(std::vector<uint8_t>& block, const uint8_t* bytes, size_t size)
{
    block.insert(block.end(), bytes, bytes + size);
}

// Appends the characters of `text`, never its terminator.
void AppendText(std::vector<uint8_t>& block, const char* text)
{
    AppendBytes(block, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

// printf-style formatting of one number, appended without the NUL that
// snprintf writes after it.
void AppendNumber(std::vector<uint8_t>& block, const char* format, unsigned value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, format, value);
    AppendText(block, digits);
}

// How many text bytes the entry gets: what it claims, but never past the
// end of the record.
size_t TextLengthInRecord(const TroubleCodeEntry& entry)
{
    return std::min<size_t>(ClaimedTextLength(entry), kRecordSize - entry.textOffset);
}

void AppendCodeLine(std::vector<uint8_t>& block, const DiagnosticRecord& record,
                    const TroubleCodeEntry& entry)
{
    block.push_back('\t');
    block.push_back(static_cast<uint8_t>(kCodeLetters[entry.code >> 14]));
    AppendNumber(block, "%04X", entry.code & 0x3FFFu);
    block.push_back(' ');
    AppendBytes(block, &record[entry.textOffset], TextLengthInRecord(entry));
    AppendText(block, kLineEnd);
}

} // namespace

std::vector<uint8_t> FormatReportBlock(const DiagnosticRecord& record, unsigned place)
{
    std::vector<uint8_t> block;
    AppendNumber(block, "%.2u", place);
    AppendText(block, "\tVIN: ");
    AppendBytes(block, &record[kVinOffset], kVinSize);
    AppendText(block, kLineEnd);
    const uint8_t codeCount = RecordCodeCount(record);
    AppendText(block, "\tDTCNUMBER: ");
    AppendNumber(block, "%.2u", codeCount);
    AppendText(block, kLineEnd);
    for (unsigned k = 0; k < codeCount; ++k)
        AppendCodeLine(block, record, ReadTroubleCodeEntry(record, static_cast<uint8_t>(k)));
    return block;
}
