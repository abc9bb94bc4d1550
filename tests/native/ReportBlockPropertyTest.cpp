// Random pages and records, formatted and then read back against a
// separate, plain statement of the block format. The seed is printed;
// REPORT_BLOCK_SEED=<seed> runs the same cases again.
#include "RecordIndex.h"
#include "ReportBlock.h"

#include "RecordBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

// One block per iteration is formatted and parsed back. The sort test is cheaper per case and runs
// twenty times as many.
constexpr int kBlockIterations = 5000;
constexpr int kSortIterations = 100000;

uint64_t TestSeed()
{
    const char* given = std::getenv("REPORT_BLOCK_SEED");
    // Parsed as decimal. Without the variable, std::random_device picks the seed, so each run
    // draws new cases; the printed seed lets a failing run be repeated.
    const uint64_t seed = given ? std::strtoull(given, nullptr, 10) : std::random_device{}();
    std::cout << "REPORT_BLOCK_SEED=" << seed << std::endl;
    return seed;
}

class Random {
public:
    explicit Random(uint64_t seed) : engine_(seed) {}

    // Uniform over 0 to bound - 1 inclusive. Byte() and OneIn() are built on it.
    unsigned Below(unsigned bound) { return std::uniform_int_distribution<unsigned>(0, bound - 1)(engine_); }
    uint8_t Byte() { return static_cast<uint8_t>(Below(256)); }
    bool OneIn(unsigned n) { return Below(n) == 0; }

    // Picks each listed value with equal chance, by index into the initializer list.
    template <typename T>
    T OneOf(std::initializer_list<T> values) { return values.begin()[Below(static_cast<unsigned>(values.size()))]; }

private:
    std::mt19937_64 engine_;
};

DiagnosticRecord RandomPage(Random& random)
{
    // Every byte is random, so the signature almost never matches, and the count and entries are
    // whatever the bytes happen to be.
    DiagnosticRecord page;
    for (uint8_t& byte : page)
        byte = random.Byte();
    return page;
}

// A signed record with the counts, offsets and sizes that matter most
// drawn often: the limits, just past them, and anything at all.
DiagnosticRecord RandomRecord(Random& random)
{
    DiagnosticRecord record = RandomPage(random);
    std::memcpy(record.data(), kRecordSignature, kSignatureSize);
    // Half the time the count comes from the edges: 0, 1 and 2; 99 and 100, where the count
    // changes from two to three digits; and 254 and 255, the largest. Otherwise it is any byte.
    record[kCodeCountOffset] = random.OneIn(2) ? random.OneOf<uint8_t>({0, 1, 2, 99, 100, 254, 255})
                                               : random.Byte();
    // Entries are written in order into the same page, so a later entry can overwrite text that an
    // earlier entry points at. The check reads the final bytes, so this still holds together.
    for (unsigned k = 0; k < record[kCodeCountOffset]; ++k) {
        // Offsets are the fixed edge values, one of the last 64 bytes of the 4096-byte page, or
        // anywhere. All stay below 4096, so they fit the twelve bits the entry keeps.
        const unsigned offset = random.OneIn(2) ? random.OneOf<unsigned>({0, 1, 320, 4094, 4095})
                                                : random.OneIn(2) ? 4096 - 1 - random.Below(64)
                                                                  : random.Below(4096);
        // toEnd is the room left after the offset. Sizes toEnd, toEnd + 1 and toEnd + 2 claim one
        // byte short of the end, exactly to it, and one byte past it. At offset 4095, sizes 1, 2
        // and 3 give texts of 0, 1 and 1 bytes.
        const unsigned toEnd = 4096 - offset;
        const unsigned size = random.OneIn(2) ? random.OneOf<unsigned>({0, 1, 2, toEnd, toEnd + 1, toEnd + 2, 0xFFFF})
                                              : random.OneIn(2) ? random.Below(80) : random.Below(0x10000);
        Entry entry = MakeEntry(static_cast<uint16_t>(offset), static_cast<uint16_t>(size),
                                static_cast<uint16_t>(random.Below(0x10000)));
        // The high four bits of byte 1 are set at random; the formatter must mask them off the
        // offset.
        entry[1] = static_cast<uint8_t>(entry[1] | random.Byte() << 4); // unused high bits
        // Bytes 6 and 7 are random as well, since no decoded field reads them.
        entry[6] = random.Byte();
        entry[7] = random.Byte();
        PutEntry(record, k, entry);
    }
    return record;
}

// Walks a produced block from its start; each step names what it expected.
class BlockReader {
public:
    // Only a reference is kept, so the block must outlive the reader. at_ starts at the first
    // byte.
    explicit BlockReader(const std::vector<uint8_t>& block) : block_(block) {}

    ::testing::AssertionResult Expect(const std::vector<uint8_t>& bytes, const std::string& what)
    {
        // The length test comes first, so std::equal never reads past the block. at_ moves only
        // when the bytes match, so a failure reports where the expected bytes should have started.
        if (block_.size() - at_ < bytes.size() || !std::equal(bytes.begin(), bytes.end(), block_.begin() + at_))
            return ::testing::AssertionFailure() << what << " expected at byte " << at_;
        at_ += bytes.size();
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult ExpectText(const std::string& text, const std::string& what)
    {
        return Expect(std::vector<uint8_t>(text.begin(), text.end()), what);
    }

    ::testing::AssertionResult ExpectEnd()
    {
        // Bytes left after the last expected line mean the formatter wrote more than the record
        // accounts for.
        if (at_ != block_.size())
            return ::testing::AssertionFailure() << block_.size() - at_ << " bytes left after the last line";
        return ::testing::AssertionSuccess();
    }

private:
    const std::vector<uint8_t>& block_;
    size_t at_ = 0;
};

// At least two digits: 7 gives "07", 255 gives "255".
std::string TwoOrMoreDigits(unsigned value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string FourHexDigits(unsigned value)
{
    const char* hex = "0123456789ABCDEF";
    // Four upper-case nibbles, most significant first. Any bits above 0xFFFF are dropped.
    return {hex[value >> 12 & 15], hex[value >> 8 & 15], hex[value >> 4 & 15], hex[value & 15]};
}

// Returns the first failing step's result from the enclosing function, so the failure names the
// step instead of only saying the block differs.
#define CHECK_STEP(step)                                  \
    do {                                                  \
        ::testing::AssertionResult result = (step);       \
        if (!result)                                      \
            return result;                                \
    } while (false)

// The block format as the report's reader sees it, from the raw record bytes.
::testing::AssertionResult BlockMatchesRecord(const std::vector<uint8_t>& block, const DiagnosticRecord& r,
                                              unsigned place)
{
    BlockReader reader(block);
    CHECK_STEP(reader.ExpectText(TwoOrMoreDigits(place) + "\tVIN: ", "place and VIN label"));
    // Offsets are written here as plain numbers: the VIN at 13 to 29, the count at 30, and entries
    // from 32 in steps of 8. This keeps the check independent of the constants in
    // DiagnosticRecord.h, so an error in one of those shows up.
    CHECK_STEP(reader.Expect(std::vector<uint8_t>(r.begin() + 13, r.begin() + 30), "VIN"));
    const unsigned count = r[30];
    CHECK_STEP(reader.ExpectText("\r\n\r\n\tDTCNUMBER: " + TwoOrMoreDigits(count) + "\r\n\r\n", "code count"));
    for (unsigned k = 0; k < count; ++k) {
        const uint8_t* e = r.data() + 32 + 8 * k;
        const unsigned offset = (e[1] % 16) * 256 + e[0];
        const unsigned size = e[3] * 256 + e[2];
        // Size 0 claims 65535 bytes. The text is then cut at the page end: offset 4090 with size
        // 20 claims 19 bytes, and 6 are left.
        const unsigned claimed = size == 0 ? 65535 : size - 1;
        const unsigned length = std::min(claimed, 4096 - offset);
        const unsigned code = e[4] * 256 + e[5];
        const std::string label = "entry " + std::to_string(k);
        // The top two bits of the code pick the letter from "PCBU", and the low 14 bits are
        // printed as four hex digits: 0xC100 gives 'U' and "0100".
        CHECK_STEP(reader.ExpectText("\t" + std::string(1, "PCBU"[code / 0x4000]) + FourHexDigits(code % 0x4000) + " ",
                                     label + " code"));
        CHECK_STEP(reader.Expect(std::vector<uint8_t>(r.begin() + offset, r.begin() + offset + length),
                                 label + " text"));
        CHECK_STEP(reader.ExpectText("\r\n\r\n", label + " line end"));
    }
    return reader.ExpectEnd();
}

bool HasSignature(const DiagnosticRecord& page)
{
    // A separate statement of the signature, so IsDiagnosticRecord is compared with something
    // other than itself.
    const std::string signature = "VELMORAX";
    for (size_t i = 0; i < signature.size(); ++i) {
        if (page[i] != static_cast<uint8_t>(signature[i]))
            return false;
    }
    return true;
}

// Runs `check` on `iterations` random cases from one printed seed, and
// stops at the first case that fails.
template <typename Check>
void RunRandomCases(int iterations, Check check)
{
    const uint64_t seed = TestSeed();
    Random random(seed);
    // The loop ends after the first fatal failure, since ASSERT inside the lambda only leaves the
    // lambda. A failing run therefore reports one case, not thousands.
    for (int i = 0; i < iterations && !::testing::Test::HasFatalFailure(); ++i) {
        // Each failure message carries the seed and the case number, enough to repeat it with
        // REPORT_BLOCK_SEED.
        SCOPED_TRACE("REPORT_BLOCK_SEED=" + std::to_string(seed) + ", case " + std::to_string(i));
        check(random);
    }
}

TEST(ReportBlockPropertyTest, EveryBlockReadsBackAsItsRecord)
{
    RunRandomCases(kBlockIterations, [](Random& random) {
        // A quarter of the pages are fully random and almost never signed; the rest are signed
        // records with edge-case fields.
        DiagnosticRecord page = random.OneIn(4) ? RandomPage(random) : RandomRecord(random);
        // The new byte may equal the old one, so the signature may stay intact; HasSignature
        // decides either way.
        if (random.OneIn(4))
            page[random.Below(8)] = random.Byte(); // a signature that may be one byte off
        // The block is checked against the bytes even when the signature fails, since
        // FormatReportBlock formats whatever page it is given.
        ASSERT_EQ(IsDiagnosticRecord(page.data()), HasSignature(page));

        const unsigned place = 1 + random.Below(kRecordPageCount);
        ASSERT_TRUE(BlockMatchesRecord(FormatReportBlock(page, place), page, place));
    });
}

// The exchange sort's order, stated another way: for each place p, the
// entries at p and at each later place holding a new smallest key so far
// pass along one step, so p gets the last of them.
std::vector<RecordIndexEntry> ExpectedOrder(std::vector<RecordIndexEntry> index)
{
    // Traced on keys {3, 1, 3, 2}. At p = 0, the chain is places 0 and 1, so slot 1 moves to the
    // front and slot 0 to place 1. At p = 1, the chain is places 1 and 3 (the 3 at place 2 is not
    // smaller), giving slots 1, 3, 2, 0, as RecordIndexTest expects.
    for (size_t p = 0; p < index.size(); ++p) {
        std::vector<size_t> chain = {p};
        for (size_t q = p + 1; q < index.size(); ++q) {
            if (index[q].sortKey < index[chain.back()].sortKey)
                chain.push_back(q);
        }
        const RecordIndexEntry last = index[chain.back()];
        // The shift runs from the end of the chain backwards, so each place is overwritten only
        // after its own entry has been copied one step further.
        for (size_t j = chain.size() - 1; j > 0; --j)
            index[chain[j]] = index[chain[j - 1]];
        index[p] = last;
    }
    return index;
}

TEST(ReportBlockPropertyTest, SortOrdersKeysAndKeepsTheExchangeOrder)
{
    RunRandomCases(kSortIterations, [](Random& random) {
        // The count runs from 0 to kRecordPageCount inclusive, so an empty index and a full one
        // both occur.
        const unsigned count = random.Below(kRecordPageCount + 1);
        // Kind 0 draws from four small keys, for many ties. Kind 1 draws only extremes, to test
        // the unsigned comparison. Kind 2 builds full 32-bit keys from two 16-bit halves.
        const unsigned keyKind = random.Below(3);
        std::vector<RecordIndexEntry> index;
        for (unsigned n = 0; n < count; ++n) {
            const uint32_t key = keyKind == 0   ? random.Below(4)
                                 : keyKind == 1 ? random.OneOf<uint32_t>({0, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF})
                                                : static_cast<uint32_t>(random.Below(0x10000)) << 16 | random.Below(0x10000);
            index.push_back({static_cast<uint8_t>(n), key});
        }
        const std::vector<RecordIndexEntry> reading = index;
        SortRecordIndex(index.data(), index.size());

        // seen checks that the result is a permutation: each slot appears once and is within
        // range.
        std::vector<bool> seen(count);
        for (size_t n = 0; n < count; ++n) {
            ASSERT_LT(index[n].slot, count);
            ASSERT_FALSE(seen[index[n].slot]) << "slot " << int(index[n].slot) << " twice";
            seen[index[n].slot] = true;
            // An entry moves whole: its key is still the key read with that slot.
            ASSERT_EQ(index[n].sortKey, reading[index[n].slot].sortKey);
            if (n > 0) {
                ASSERT_LE(index[n - 1].sortKey, index[n].sortKey);
            }
        }
        const std::vector<RecordIndexEntry> expected = ExpectedOrder(reading);
        for (size_t n = 0; n < count; ++n)
            ASSERT_EQ(index[n].slot, expected[n].slot) << "place " << n;
    });
}

} // namespace
