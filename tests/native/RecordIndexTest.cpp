/*
 * Tests SortRecordIndex, which reorders RecordIndexEntry items in place by ascending 32-bit sort
 * key, each entry carrying the slot it came from. The cases give keys in reading order and pin the
 * exact slot order expected afterwards, including where equal keys end up, so a different sort
 * that is merely correct would fail here.
 */
#include "RecordIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Index entries in reading order: slot n holds the n-th key.
std::vector<RecordIndexEntry> IndexOf(const std::vector<uint32_t>& keys)
{
    // Slot n carries the n-th key, so after sorting, index[n].slot tells where each entry started.
    // The slot is cast to uint8_t, and the callers here pass at most 30 keys.
    std::vector<RecordIndexEntry> index;
    for (size_t n = 0; n < keys.size(); ++n)
        index.push_back({static_cast<uint8_t>(n), keys[n]});
    return index;
}

struct SortCase {
    const char* name;
    std::vector<uint32_t> keys;       // in reading order
    std::vector<uint8_t> sortedSlots; // the order the report lists them in
};

TEST(RecordIndexTest, ExchangeSortGivesTheseOrders)
{
    // Equal keys are not kept in reading order. With {2, 2, 1}, only the smaller key at slot 2
    // swaps with the first 2, giving 2, 1, 0. With all keys equal, nothing swaps. The unsigned
    // case checks that 0x80000000 sorts after 0x7FFFFFFF.
    const SortCase cases[] = {
        {"one record", {7}, {0}},
        {"two ascending", {1, 2}, {0, 1}},
        {"two descending", {2, 1}, {1, 0}},
        {"equal keys before a smaller one", {2, 2, 1}, {2, 1, 0}},
        {"equal keys around a smaller one", {2, 1, 2}, {1, 0, 2}},
        {"two pairs of equal keys", {3, 1, 3, 2}, {1, 3, 2, 0}},
        {"all equal", {5, 5, 5}, {0, 1, 2}},
        {"keys compare unsigned", {0x80000000u, 0x7FFFFFFFu}, {1, 0}},
        {"largest and smallest keys", {0xFFFFFFFFu, 0, 1}, {1, 2, 0}},
    };
    for (const SortCase& c : cases) {
        std::vector<RecordIndexEntry> index = IndexOf(c.keys);
        SortRecordIndex(index.data(), index.size());
        ASSERT_EQ(index.size(), c.sortedSlots.size()) << c.name;
        // Both the slot order and the key carried with each slot are checked, so a sort that moved
        // keys without their slots would fail.
        for (size_t n = 0; n < index.size(); ++n) {
            EXPECT_EQ(index[n].slot, c.sortedSlots[n]) << c.name << ", place " << n;
            // Entries move whole: each slot keeps its own key.
            EXPECT_EQ(index[n].sortKey, c.keys[index[n].slot]) << c.name << ", place " << n;
        }
    }
}

TEST(RecordIndexTest, ThirtyRecordsInReverseComeOutAscending)
{
    std::vector<uint32_t> keys;
    // Keys 1000 down to 971, strictly decreasing in reading order.
    for (uint32_t n = 0; n < 30; ++n)
        keys.push_back(1000 - n);
    std::vector<RecordIndexEntry> index = IndexOf(keys);
    SortRecordIndex(index.data(), index.size());
    // Strictly decreasing keys come out fully reversed: slot 29 first, slot 0 last.
    for (size_t n = 0; n < index.size(); ++n)
        EXPECT_EQ(index[n].slot, 29 - n);
}

TEST(RecordIndexTest, OnlyTheCountedEntriesAreSorted)
{
    std::vector<RecordIndexEntry> index = IndexOf({9, 8, 1});
    // With a count of 2, only the first two entries swap; the third keeps slot 2 although its key,
    // 1, is the smallest.
    SortRecordIndex(index.data(), 2);
    EXPECT_EQ(index[0].slot, 1);
    EXPECT_EQ(index[1].slot, 0);
    EXPECT_EQ(index[2].slot, 2);

    // A count of zero must leave the array as it is.
    SortRecordIndex(index.data(), 0);
    EXPECT_EQ(index[0].slot, 1);
}

} // namespace
