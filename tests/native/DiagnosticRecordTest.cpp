/*
 * Tests the record accessors declared in DiagnosticRecord.h: the eight-byte signature check, the
 * little-endian sort key, the decoding of one eight-byte trouble-code entry, and the claimed text
 * length. Each test writes known bytes at the offset under test into a page, often one from
 * PatternRecord, whose neighbouring bytes all differ, and compares the decoded value. A read taken
 * from the wrong offset or in the wrong byte order then gives a different number.
 */
#include "DiagnosticRecord.h"

#include "RecordBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Exactly eight bytes on the heap: a read past them is caught.
bool SignatureAccepted(const std::string& firstBytes)
{
    // memcpy copies kSignatureSize bytes from firstBytes, so every caller passes a string at least
    // that long; the strings below are all eight bytes.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[kSignatureSize]);
    std::memcpy(bytes.get(), firstBytes.data(), kSignatureSize);
    return IsDiagnosticRecord(bytes.get());
}

TEST(DiagnosticRecordTest, SignatureIsTheEightUpperCaseBytes)
{
    EXPECT_TRUE(SignatureAccepted("VELMORAX"));
    EXPECT_FALSE(SignatureAccepted("velmorax"));
    // The explicit length keeps the NUL as the eighth byte; built from the literal alone, the
    // string would stop at seven characters.
    EXPECT_FALSE(SignatureAccepted(std::string("VELMORA\0", 8)));
    EXPECT_FALSE(SignatureAccepted(std::string(8, '\0')));
    EXPECT_FALSE(SignatureAccepted(std::string(8, '\xFF')));
}

TEST(DiagnosticRecordTest, SignatureDifferingInAnyOneByteIsRefused)
{
    const std::string signature = "VELMORAX";
    for (size_t i = 0; i < signature.size(); ++i) {
        // Four changes per position, 32 in all: the byte with bit 0x20 set (for 'V' that gives
        // 'v', since every signature byte is an upper-case letter with that bit clear), NUL, a
        // byte with the high bit set, and '?'. Each one must differ from the original byte, or the
        // refusal proves nothing.
        for (char replacement : {static_cast<char>(signature[i] | 0x20), '\0', '\x80', '?'}) {
            std::string changed = signature;
            changed[i] = replacement;
            EXPECT_FALSE(SignatureAccepted(changed)) << "byte " << i << " = " << int(replacement);
        }
    }
}

TEST(DiagnosticRecordTest, PageWithSignatureIsRecordWhateverFollows)
{
    DiagnosticRecord page;
    // Only the first kSignatureSize bytes decide. The rest of the page is 0xFF, which is neither a
    // plausible code count nor plausible entries.
    page.fill(0xFF);
    std::memcpy(page.data(), kRecordSignature, kSignatureSize);
    EXPECT_TRUE(IsDiagnosticRecord(page.data()));
}

TEST(DiagnosticRecordTest, SortKeyIsBytesNineToTwelveLittleEndian)
{
    struct Case {
        std::array<uint8_t, 4> bytes;
        uint32_t key;
    };
    // Bytes are listed in storage order. Reading 78 56 34 12 back as 0x12345678 shows that the
    // byte at kSortKeyOffset is the least significant. The 0x80000000 and 0xFFFFFFFF cases catch a
    // sign extension of the top byte.
    const Case cases[] = {
        {{0x78, 0x56, 0x34, 0x12}, 0x12345678u},
        {{0x01, 0x00, 0x00, 0x00}, 1u},
        {{0x00, 0x00, 0x00, 0x80}, 0x80000000u},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so bytes left by an earlier case cannot make a later one
        // pass.
        DiagnosticRecord record = PatternRecord();
        record[kSortKeyOffset - 1] = 0xEE; // neighbours that are not part of the key
        record[kSortKeyOffset + 4] = 0xEE;
        std::memcpy(&record[kSortKeyOffset], c.bytes.data(), c.bytes.size());
        EXPECT_EQ(RecordSortKey(record), c.key);
    }
}

TEST(DiagnosticRecordTest, EntryFieldsAreDecodedFromTheirBytes)
{
    struct Case {
        Entry bytes;
        uint16_t textOffset, textSize, code;
    };
    // The offset is byte 0 plus the low four bits of byte 1 (40 01 gives 0x140, which is 320; 34
    // 12 gives 0x234). The size is bytes 2 and 3, little-endian (02 01 gives 0x0102). The code is
    // bytes 4 and 5, big-endian (8A BC gives 0x8ABC). Bytes 6 and 7 never count, so all-0xFF gives
    // offset 4095.
    const Case cases[] = {
        {{0x40, 0x01, 0x06, 0x00, 0x03, 0x01, 0x00, 0x00}, 320, 6, 0x0301},
        {{0x40, 0xF1, 0x06, 0x00, 0x03, 0x01, 0x00, 0x00}, 320, 6, 0x0301}, // high bits unused
        {{0x34, 0x12, 0x02, 0x01, 0x8A, 0xBC, 0x55, 0x55}, 0x234, 0x0102, 0x8ABC},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 4095, 0xFFFF, 0xFFFF},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0, 0, 0},
    };
    // Entries 0, 1 and 254 check the kEntrySize stride from kEntriesOffset both near the start and
    // far from it. The cast keeps 254 within uint8_t.
    for (size_t k : {size_t{0}, size_t{1}, size_t{254}}) {
        for (const Case& c : cases) {
            DiagnosticRecord record = PatternRecord();
            PutEntry(record, k, c.bytes);
            const TroubleCodeEntry entry = ReadTroubleCodeEntry(record, static_cast<uint8_t>(k));
            EXPECT_EQ(entry.textOffset, c.textOffset) << "entry " << k;
            EXPECT_EQ(entry.textSize, c.textSize) << "entry " << k;
            EXPECT_EQ(entry.code, c.code) << "entry " << k;
        }
    }
}

TEST(DiagnosticRecordTest, ClaimedTextLengthIsSizeLessOneIn16Bits)
{
    // The claimed length is the size minus one, wrapped to 16 bits. Size 1 claims an empty text,
    // and size 0 wraps to 0xFFFF rather than to a negative length.
    const std::pair<uint16_t, uint16_t> cases[] = {{1, 0}, {6, 5}, {0x1001, 0x1000}, {0xFFFF, 0xFFFE}, {0, 0xFFFF}};
    for (const auto& [textSize, length] : cases)
        EXPECT_EQ(ClaimedTextLength(TroubleCodeEntry{0, textSize, 0}), length) << "textSize " << textSize;
}

} // namespace
