/*
 * Tests FormatReportBlock byte by byte. A block is a header with the two-digit place, the 17
 * stored VIN bytes and the code count, then one line per counted entry: a letter and four hex
 * digits for the code, then the text taken from the entry's offset, cut at the record's end. The
 * Header and Line helpers assemble the expected bytes, and SameBytes names the first byte that
 * differs.
 */
#include "ReportBlock.h"

#include "RecordBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kVin = "WVWZZZ1JZXW000001";
const std::string kLineEnd = "\r\n\r\n";

// Entries beyond codeCount keep the pattern bytes; the formatter must not read them.
DiagnosticRecord RecordWithCodes(uint8_t codeCount)
{
    DiagnosticRecord record = PatternRecord();
    std::memcpy(&record[kVinOffset], kVin.data(), kVinSize);
    record[kCodeCountOffset] = codeCount;
    return record;
}

// place and count are passed in already formatted, so each test states the digits it expects.
std::vector<uint8_t> Header(const std::string& place, const std::string& count)
{
    return Bytes(place + "\tVIN: " + kVin + kLineEnd + "\tDTCNUMBER: " + count + kLineEnd);
}

// The text is raw bytes, so any value, including NUL or CR, passes through unchanged.
std::vector<uint8_t> Line(const std::string& code, const std::vector<uint8_t>& text)
{
    std::vector<uint8_t> line = Bytes("\t" + code + " ");
    line.insert(line.end(), text.begin(), text.end());
    const std::vector<uint8_t> end = Bytes(kLineEnd);
    line.insert(line.end(), end.begin(), end.end());
    return line;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// Names the first differing byte instead of printing long blocks whole.
::testing::AssertionResult SameBytes(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected)
{
    // The common prefix is compared first, so a wrong byte is reported even when the lengths also
    // differ.
    for (size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure() << "byte " << i << " is " << int(actual[i])
                                                 << ", expected " << int(expected[i]);
    }
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " bytes, expected " << expected.size();
    return ::testing::AssertionSuccess();
}

TEST(ReportBlockTest, RecordWithoutCodesIsThe47ByteHeader)
{
    const std::vector<uint8_t> block = FormatReportBlock(RecordWithCodes(0), 1);
    // 47 bytes: 2 for the place, 6 for "\tVIN: ", 17 for the VIN, 4 for the line end, 12 for
    // "\tDTCNUMBER: ", 2 for the count and 4 for the final line end.
    const std::string expected = "01\tVIN: WVWZZZ1JZXW000001\r\n\r\n\tDTCNUMBER: 00\r\n\r\n";
    EXPECT_EQ(block.size(), 47u);
    EXPECT_TRUE(SameBytes(block, Bytes(expected)));
}

TEST(ReportBlockTest, PlaceIsNumberedWithTwoDigits)
{
    const DiagnosticRecord record = RecordWithCodes(0);
    for (unsigned place = 1; place <= kRecordPageCount; ++place) {
        // Two digits built directly, which holds only for places below 100; place 3 gives "03".
        const std::string digits = {char('0' + place / 10), char('0' + place % 10)};
        EXPECT_TRUE(SameBytes(FormatReportBlock(record, place), Header(digits, "00"))) << "place " << place;
    }
}

TEST(ReportBlockTest, VinBytesAreWrittenAsStored)
{
    DiagnosticRecord record = RecordWithCodes(0);
    // NUL, CR LF, bytes with the high bit set and "%d" are all written unchanged, never ending the
    // field early or being read as a format.
    const std::vector<uint8_t> vin = {0x00, 0xFF, 0x80, '\r', '\n', 0x00, 'A', 0xC4, 0xE9,
                                      0x09, 0x7F, 0x01, 0x00, 0xA0, '%', 'd', 0x00};
    std::memcpy(&record[kVinOffset], vin.data(), kVinSize);
    const std::vector<uint8_t> block = FormatReportBlock(record, 3);
    ASSERT_EQ(block.size(), 47u);
    // With a two-digit place, the VIN occupies block bytes 8 to 24.
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 8, block.begin() + 25), vin);
}

TEST(ReportBlockTest, CodeGivesLetterAndFourHexDigits)
{
    // The top two bits select the letter, and the remaining fourteen bits go into hex: 0x4123
    // gives C and 0123; 0xFFFF gives U and 3FFF.
    const std::pair<uint16_t, const char*> cases[] = {
        {0x0301, "P0301"}, {0x4123, "C0123"}, {0x8ABC, "B0ABC"},
        {0xC100, "U0100"}, {0xFFFF, "U3FFF"}, {0x0000, "P0000"},
    };
    for (const auto& [code, shown] : cases) {
        DiagnosticRecord record = RecordWithCodes(1);
        // Size 1 claims an empty text, so each line is only the code; offset 100 is never read.
        PutEntry(record, 0, MakeEntry(100, 1, code));
        std::vector<uint8_t> expected = Header("01", "01");
        Append(expected, Line(shown, {}));
        EXPECT_TRUE(SameBytes(FormatReportBlock(record, 1), expected)) << shown;
    }
}

TEST(ReportBlockTest, TextIsTakenFromItsOffset)
{
    // 40 01: offset 320; 06 00: size 6, a five-byte text; 03 01: P0301.
    // The unused high bits of byte 1 change nothing.
    for (uint8_t highBits : {0x01, 0xF1}) {
        DiagnosticRecord record = RecordWithCodes(1);
        PutEntry(record, 0, {0x40, highBits, 0x06, 0x00, 0x03, 0x01, 0x00, 0x00});
        // Six bytes are stored, but size 6 claims five, so the trailing '#' must not appear. The
        // line is 7 + 5 + 4 = 16 bytes.
        std::memcpy(&record[320], "MISF!#", 6);
        const std::vector<uint8_t> block = FormatReportBlock(record, 1);
        ASSERT_EQ(block.size(), 47u + 16u) << "byte 1 = " << int(highBits);
        EXPECT_TRUE(SameBytes(std::vector<uint8_t>(block.begin() + 47, block.end()),
                              Bytes("\tP0301 MISF!\r\n\r\n")))
            << "byte 1 = " << int(highBits);
    }
}

TEST(ReportBlockTest, LinesFollowInEntryOrder)
{
    DiagnosticRecord record = RecordWithCodes(3);
    // Entries 0 and 2 share offset 1000. Size 4 gives three bytes and size 9 gives eight, so the
    // text length comes from each entry's own size. Entry 1, with size 1, has an empty text.
    PutEntry(record, 0, MakeEntry(1000, 4, 0x0420));
    PutEntry(record, 1, MakeEntry(2000, 1, 0x4123));
    PutEntry(record, 2, MakeEntry(1000, 9, 0xC100));
    std::vector<uint8_t> expected = Header("07", "03");
    Append(expected, Line("P0420", RecordBytes(record, 1000, 3)));
    Append(expected, Line("C0123", {}));
    Append(expected, Line("U0100", RecordBytes(record, 1000, 8)));
    EXPECT_TRUE(SameBytes(FormatReportBlock(record, 7), expected));
}

TEST(ReportBlockTest, TextIsCutAtTheEndOfTheRecord)
{
    struct Case {
        uint16_t textOffset, textSize;
        size_t textLength;
    };
    // At 4080, size 17 claims 16 bytes, ending exactly at 4096. At 4095, size 3 claims 2 and is
    // cut to 1. At offset 1, size 4097 claims 4096 and is cut to the 4095 bytes left.
    const Case cases[] = {
        {4080, 17, 16},   // ends exactly at the record's end
        {4080, 18, 16},   // one byte past it
        {4090, 20, 6},
        {4095, 2, 1},
        {4095, 3, 1},
        {4000, 0, 96},    // size 0 claims 65535 bytes
        {0, 0, 4096},
        {0, 0xFFFF, 4096},
        {1, 4097, 4095},
    };
    for (const Case& c : cases) {
        DiagnosticRecord record = RecordWithCodes(1);
        PutEntry(record, 0, MakeEntry(c.textOffset, c.textSize, 0x0301));
        std::vector<uint8_t> expected = Header("01", "01");
        Append(expected, Line("P0301", RecordBytes(record, c.textOffset, c.textLength)));
        EXPECT_TRUE(SameBytes(FormatReportBlock(record, 1), expected))
            << "offset " << c.textOffset << ", size " << c.textSize;
    }
}

TEST(ReportBlockTest, CountsOfThreeDigitsAreWrittenWholeWithEveryEntry)
{
    // 99 keeps two digits. 100 and 255 are written with all three digits and not cut to two, and
    // every counted entry gets its line.
    for (unsigned count : {99u, 100u, 255u}) {
        DiagnosticRecord record = RecordWithCodes(static_cast<uint8_t>(count));
        std::vector<uint8_t> expected = Header("02", std::to_string(count));
        for (unsigned k = 0; k < count; ++k) {
            // Texts after the last possible entry, so no entry overwrites them.
            const uint16_t offset = static_cast<uint16_t>(2100 + 7 * k);
            PutEntry(record, k, MakeEntry(offset, 3, static_cast<uint16_t>(k)));
            char code[16];
            // %04X pads the entry number to four hex digits: entry 254 gives "P00FE".
            std::snprintf(code, sizeof code, "P%04X", k);
            Append(expected, Line(code, RecordBytes(record, offset, 2)));
        }
        EXPECT_TRUE(SameBytes(FormatReportBlock(record, 2), expected)) << "count " << count;
    }
}

TEST(ReportBlockTest, BlockLongerThan8192BytesIsWrittenWhole)
{
    // 255 entries, each claiming 65535 bytes from offset 0: every line
    // carries the whole record.
    DiagnosticRecord record = RecordWithCodes(255);
    // Size 0 claims 65535 bytes, and from offset 0 that is cut to the whole record.
    for (unsigned k = 0; k < 255; ++k)
        PutEntry(record, k, MakeEntry(0, 0, 0xFFFF));
    std::vector<uint8_t> expected = Header("30", "255");
    const std::vector<uint8_t> line = Line("U3FFF", RecordBytes(record, 0, kRecordSize));
    for (unsigned k = 0; k < 255; ++k)
        Append(expected, line);
    const std::vector<uint8_t> block = FormatReportBlock(record, 30);
    // The header is 48 bytes because "255" has three digits. Each line adds 7 bytes for "\tU3FFF
    // ", 4 for the line end, and the whole record.
    EXPECT_EQ(block.size(), 48u + 255u * (11u + kRecordSize));
    EXPECT_TRUE(SameBytes(block, expected));
}

} // namespace
