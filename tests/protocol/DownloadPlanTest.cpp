// How images are cut into pages and how the bar's position is computed,
// at the edges the wire tests do not reach.
#include "DownloadPlan.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadPlan, PageCountAndLastPageLength)
{
    struct Case {
        int length;
        int pages;
        int lastPageLength;
    };
    // The page count is the length divided by 4096, rounded up. The last page holds the remainder,
    // or 4096 when the length is a multiple. 65535 × 4096 is the largest length whose page count
    // fits sixteen bits.
    for (const Case& c : {Case{1, 1, 1}, Case{4096, 1, 4096}, Case{4097, 2, 1}, Case{8192, 2, 4096},
                          Case{65535 * 4096, 65535, 4096}}) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(c.pages, PageCount(c.length));
        EXPECT_EQ(c.lastPageLength, PageLength(c.length, c.pages - 1));
    }
    // A zero length gives no pages at all, not one empty page.
    EXPECT_EQ(0, PageCount(0));
}

TEST(DownloadPlan, ImagesThatFitTheSixteenBitFields)
{
    // Accepted lengths run from 0 to 65535 × 4096; one byte more, or a negative length, is
    // refused.
    EXPECT_TRUE(ImageFits(0));
    EXPECT_TRUE(ImageFits(65535 * 4096));
    EXPECT_FALSE(ImageFits(65535 * 4096 + 1));
    EXPECT_FALSE(ImageFits(INT32_MAX));
    EXPECT_FALSE(ImageFits(-1));
}

TEST(DownloadPlan, ProgressPositions)
{
    // Bytes sent × 100 / total, truncated: 4096 of 5000 is 81.92, giving 81; 8192 of 5000 is
    // 163.84, giving 163.
    EXPECT_EQ(81, ProgressPosition(4096, 5000));
    EXPECT_EQ(163, ProgressPosition(8192, 5000));
    EXPECT_EQ(409600, ProgressPosition(4096, 1)) << "sent as computed, beyond 100";
    // 233472 / 409600 is 0.57, which as a double times 100 lands just under 57, so truncation
    // gives 56.
    EXPECT_EQ(56, ProgressPosition(233472, 409600));
    // A zero or negative total gives no position, rather than a division by it.
    EXPECT_FALSE(ProgressPosition(4096, 0).has_value());
    EXPECT_FALSE(ProgressPosition(4096, -1).has_value());
    EXPECT_FALSE(ProgressPosition(int64_t{65535} * 4096, 1).has_value()) << "does not fit the message";
}

} // namespace
