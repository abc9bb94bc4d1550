/*
 * Builds record pages in the header's layout, writes them into the emulated flash and formats the
 * report block a user should read for such a record, so a test can store records and compare the
 * program's report against ReportBlock output.
 */
#include "StoredRecords.h"

#include "EmulatorControl.h"

#include <cstdio>

Bytes RecordPage(uint32_t sortKey, const std::string& vin, const std::vector<StoredCode>& codes)
{
    // Bytes the page does not set keep 0xFF.
    Bytes page(4096, 0xFF);
    const std::string signature = "VELMORAX";
    std::copy(signature.begin(), signature.end(), page.begin());
    page[8] = 0;
    for (int i = 0; i < 4; ++i)
        page[9 + i] = static_cast<uint8_t>(sortKey >> (8 * i));
    std::copy(vin.begin(), vin.end(), page.begin() + 13);
    page[30] = static_cast<uint8_t>(codes.size());
    page[31] = 0;
    size_t textAt = 0x200;
    for (size_t k = 0; k < codes.size(); ++k) {
        const size_t size = codes[k].text.size() + 1;
        // Offset and size are stored low byte first; a 34-character text at 0x200 gets size 35, so
        // the next text starts at 0x223.
        const uint8_t entry[8] = {static_cast<uint8_t>(textAt), static_cast<uint8_t>(textAt >> 8),
                                  static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                                  codes[k].high, codes[k].low, 0, 0};
        std::copy(entry, entry + 8, page.begin() + 32 + 8 * k);
        std::copy(codes[k].text.begin(), codes[k].text.end(), page.begin() + textAt);
        page[textAt + codes[k].text.size()] = 0;
        textAt += size;
    }
    return page;
}

void StoreRecordPage(unsigned page, const Bytes& bytes)
{
    // Page n lands at kRecordBase + n * 4096, e.g. page 1 at 0xFD1000.
    EmuWriteFlash(0, kRecordBase + page * 4096, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::string ReportBlock(unsigned place, const std::string& vin, const std::vector<std::string>& lines)
{
    char number[16];
    std::snprintf(number, sizeof(number), "%02u", place);
    char count[16];
    // Two digits at least, so three lines read "03".
    std::snprintf(count, sizeof(count), "%02zu", lines.size());
    std::string block = std::string(number) + "\tVIN: " + vin + "\r\n\r\n\tDTCNUMBER: " + count + "\r\n\r\n";
    for (const std::string& line : lines)
        block += "\t" + line + "\r\n\r\n";
    return block;
}
