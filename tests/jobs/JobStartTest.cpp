// Jobs started from the dialog: by their buttons and keys, one at a time
// on the tool, and never cut short by "Exit".
#include "Frames.h"
#include "JobTest.h"
#include "Jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class JobStart : public JobTest {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        WatchDialog();
    }

    void WriteImages(size_t mainPages) const
    {
        folder.Write("bin\\McuCode.bin", Bytes(mainPages * 4096, 0x3C));
        folder.Write("bin\\ExtFlashDat.bin", Bytes(4096, 0xC3));
    }

    bool WaitForCompletions(size_t count) const
    {
        return WaitUntil([&] { return Messages().size() == count && State() == AllEnabled(texts::kWelcome, 100); });
    }
};

TEST_F(JobStart, UpdateButtonStartsTheUpdate)
{
    LoadScenario("tool");
    WriteImages(2);
    Press(IDOK);
    ASSERT_TRUE(WaitForCompletions(1));
    EXPECT_EQ(Bytes(2 * 4096, 0x3C), emu::ReceivedImage(0, CMD_MAIN_IMAGE));
    EXPECT_EQ(1u, EmuFinishCount(0));
}

TEST_F(JobStart, EnterStartsTheUpdate)
{
    LoadScenario("tool");
    WriteImages(1);
    PostMessageW(dialog.Control(IDOK), WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(dialog.Control(IDOK), WM_KEYUP, VK_RETURN, 0);
    ASSERT_TRUE(WaitForCompletions(1));
    EXPECT_EQ(1u, EmuFinishCount(0));
    EXPECT_FALSE(dialog.Ended());
}

// A job started while another holds the tool waits until that one is done,
// then runs in full.
TEST_F(JobStart, SecondJobWaitsForTheToolThenRunsInFull)
{
    LoadScenario("tool");
    WriteImages(1);
    std::thread second;
    std::atomic<bool> secondWaited{false};
    WatchDialog([&](const SeenMessageBox&) {
        if (second.joinable())
            return;
        // The first update's completion box is up: it still has the tool.
        const uint32_t eventsBefore = EmuTraceCount();
        second = std::thread([this] { UpgradeThreadProc(&dialog.Dialog()); });
        Sleep(300);
        secondWaited = EmuTraceCount() == eventsBefore && EmuFinishCount(0) == 1;
    });
    Press(IDOK);
    ASSERT_TRUE(WaitUntil([&] { return second.joinable(); }));
    second.join();
    EXPECT_TRUE(secondWaited) << "the second job reached the tool while the first still had it";
    EXPECT_EQ(2u, EmuFinishCount(0));
    EXPECT_EQ(2u, Messages().size());
    EXPECT_EQ(AllEnabled(texts::kWelcome, 100), State());
}

// A job still waiting for its turn when the window closes does not run:
// nobody could see what it did.
TEST_F(JobStart, JobWaitingWhenTheWindowClosesDoesNotRun)
{
    LoadScenario("tool");
    WriteImages(1);
    std::atomic<uint32_t> eventsAtCompletion{0};
    WatchDialog([&](const SeenMessageBox&) {
        if (eventsAtCompletion)
            return;
        // The first update is done with the tool and shows its completion.
        eventsAtCompletion = EmuTraceCount();
        // A second start, as from a press that came before the buttons
        // were disabled, then "Exit".
        PostMessageW(dialog.Window(), WM_COMMAND, IDOK, 0);
        PostMessageW(dialog.Window(), WM_COMMAND, IDCANCEL, 0);
    });
    Press(IDOK);
    ASSERT_TRUE(dialog.WaitForDestruction());
    EXPECT_EQ(eventsAtCompletion.load(), EmuTraceCount()) << "the second update reached the tool";
    EXPECT_EQ(1u, EmuFinishCount(0));
}

// "Exit" pressed while the main image is being written ends the dialog,
// but the update still writes both images whole and finishes.
TEST_F(JobStart, ExitDuringTheUpdateDoesNotCutTheWriteShort)
{
    LoadScenario("tool");
    const size_t pages = 16;
    WriteImages(pages);
    progress.OnPosition([this](int position) {
        if (position > 0)
            PostMessageW(dialog.Window(), WM_COMMAND, IDCANCEL, 0);
    });
    Press(IDOK);
    ASSERT_TRUE(dialog.WaitForEnd());
    ASSERT_TRUE(WaitUntil([] { return EmuFinishCount(0) == 1; }));
    EXPECT_EQ(Bytes(pages * 4096, 0x3C), emu::ReceivedImage(0, CMD_MAIN_IMAGE));
    EXPECT_EQ(Bytes(4096, 0xC3), emu::ReceivedImage(0, CMD_LIBRARY_IMAGE));
    // The window was gone for most of the write: the bar took few positions.
    EXPECT_LT(progress.Positions().size(), pages);
    EXPECT_TRUE(Messages().empty()) << "no box once the window is gone";
}

} // namespace
