// What the feedback job's tests share: the feedback area as the tool holds
// it, and the job run on the test's own thread.
#pragma once

#include "JobTest.h"
#include "Jobs.h"

#include <gtest/gtest.h>

#include <string>

inline constexpr char kDump[] = "Feedback.bin";
inline constexpr char kNote[] = "note.txt";

inline constexpr uint32_t kFlashSize = 0x1000000;
inline constexpr uint32_t kAreaBelowTop = 0x50000;
inline constexpr uint32_t kAreaPages = 32;
inline constexpr uint32_t kAreaSize = kAreaPages * 4096;

// Bytes that change from offset to offset and run differently on every
// page, so that a page read from the wrong place or copied to the wrong
// place shows.
inline Bytes AreaPattern()
{
    Bytes bytes(kAreaSize);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + i / 4096 * 101 + 1);
    return bytes;
}

// While a box is up, or while the job runs, no button can be pressed.
inline DialogState Busy(int bar)
{
    return {texts::kReadingFlash, bar, false, false, false, false};
}

class FeedbackJobFixture : public JobTest {
protected:
    explicit FeedbackJobFixture(const std::string& folderPath = "") : JobTest(folderPath) {}

    UINT Run() { return FeedbackThreadProc(&dialog.Dialog()); }

    // The area at the top of a flash of `size`, with other bytes on either
    // side of it, which must stay out of the dump.
    static void StoreArea(uint32_t size, const Bytes& area)
    {
        const uint32_t base = size - kAreaBelowTop;
        if (base >= 4096) {
            const Bytes below(4096, 0xA5);
            EmuWriteFlash(0, base - 4096, below.data(), 4096);
        }
        const Bytes above(4096, 0x5A);
        EmuWriteFlash(0, base + kAreaSize, above.data(), 4096);
        EmuWriteFlash(0, base, area.data(), static_cast<uint32_t>(area.size()));
    }

    // One box with `message`, the dialog busy while it was up with the bar
    // at `bar`, and every button back once it was closed.
    void ExpectEndedWith(const std::string& message, int bar) const
    {
        const auto shown = ShownBoxes();
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(message, shown[0].text);
        EXPECT_EQ(Busy(bar), shown[0].state);
        EXPECT_EQ(AllEnabled(texts::kReadingFlash, bar), State());
    }
};
