// Jobs started from the dialog: by their buttons and keys, one at a time
// on the tool, and never cut short by "Exit".
#include "Frames.h"
#include "JobTest.h"
#include "Jobs.h"
#include "OtherCopyUsingTheTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <regex>
#include <thread>
#include <vector>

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

// A job queued behind another when the window begins to close never runs:
// nobody could see what it did.
TEST_F(JobStart, JobQueuedWhenTheWindowClosesNeverRuns)
{
    LoadScenario("tool");
    WriteImages(1);
    std::atomic<uint32_t> eventsAtCompletion{0};
    WatchDialog([&](const SeenMessageBox&) {
        if (eventsAtCompletion)
            return;
        // The first update still has the tool while its completion shows.
        // A second start, as from a press that came before the buttons were
        // disabled, queues behind it; then "Exit". Both are handled before
        // this box closes and the first update lets go of the tool.
        eventsAtCompletion = EmuTraceCount();
        SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    Press(IDOK);
    ASSERT_TRUE(dialog.WaitForDestruction());
    EXPECT_EQ(eventsAtCompletion.load(), EmuTraceCount()) << "the second update reached the tool";
    EXPECT_EQ(1u, EmuFinishCount(0));
    EXPECT_EQ(1u, Messages().size());
}

// The same, with the order set by the test to the one that a slow job
// gives: the window closes and DoModal returns, and only then, with the
// dialog object still there, does the first update let go of the tool.
// The update queued behind it must not take the tool in that gap.
TEST_F(JobStart, JobQueuedWhenTheWindowClosesNeverRunsOnceTheDialogHasEnded)
{
    LoadScenario("tool");
    WriteImages(1);
    // Shared with the callbacks, which may still run if the test ends early.
    struct Seen {
        std::promise<void> modalEnded;
        std::shared_future<void> modalHasEnded = modalEnded.get_future().share();
        std::atomic<uint32_t> eventsAtCompletion{0};
        std::atomic<HWND> completionBox{nullptr};
        std::atomic<bool> boxStillUpAtTheEnd{false};
        std::atomic<bool> queuedUpdateReachedTheTool{false};
    };
    const auto seen = std::make_shared<Seen>();
    dialog.OnEnd([seen] {
        seen->boxStillUpAtTheEnd = IsWindowVisible(seen->completionBox);
        seen->modalEnded.set_value();
        // A queued update that takes the tool does so at once.
        seen->queuedUpdateReachedTheTool =
            WaitUntil([&] { return EmuTraceCount() != seen->eventsAtCompletion; }, 2000);
    });
    WatchDialog([this, seen](const SeenMessageBox& box) {
        if (seen->eventsAtCompletion)
            return;
        seen->eventsAtCompletion = EmuTraceCount();
        seen->completionBox = box.window;
        SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        PostMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        // The completion box, and so the first update's hold on the tool,
        // stays until DoModal has returned.
        seen->modalHasEnded.wait_for(std::chrono::seconds(30));
    });
    Press(IDOK);
    ASSERT_TRUE(dialog.WaitForDestruction());
    EXPECT_TRUE(seen->boxStillUpAtTheEnd) << "the first update let go before the dialog ended";
    EXPECT_FALSE(seen->queuedUpdateReachedTheTool) << "the queued update ran after the dialog ended";
    EXPECT_EQ(seen->eventsAtCompletion.load(), EmuTraceCount());
    EXPECT_EQ(1u, EmuFinishCount(0));
}

// While a job of this copy uses the tool, another copy cannot take it;
// once the job is done, with the window still open, another copy gets it,
// let go of rather than abandoned by an ended thread.
TEST_F(JobStart, AnotherCopyCannotTakeTheToolWhileAJobUsesIt)
{
    LoadScenario("tool");
    WriteImages(1);
    std::atomic<bool> otherCopyTriedDuringTheJob{false};
    std::atomic<bool> otherCopyGotItDuringTheJob{false};
    WatchDialog([&](const SeenMessageBox&) {
        // The completion box is up: the update still has the tool.
        OtherCopyUsingTheTool other(OtherCopyUsingTheTool::Waiting::Not);
        otherCopyGotItDuringTheJob = other.Holds();
        otherCopyTriedDuringTheJob = true;
    });
    Press(IDOK);
    ASSERT_TRUE(WaitForCompletions(1));
    EXPECT_TRUE(otherCopyTriedDuringTheJob);
    EXPECT_FALSE(otherCopyGotItDuringTheJob) << "another copy took the tool while the update used it";
    OtherCopyUsingTheTool after;
    EXPECT_TRUE(after.Holds());
    EXPECT_FALSE(after.FoundItAbandoned()) << "the update's thread ended without letting go of the tool";
}

// The three ways a user closes the window.
struct ClosingWay {
    const char* name;
    int target;  // the control that takes the message, or 0 for the window
    UINT message;
    WPARAM wParam;
};

void PrintTo(const ClosingWay& way, std::ostream* out) { *out << way.name; }

class JobStartClosing : public JobStart, public testing::WithParamInterface<ClosingWay> {};

// A job that waits for another copy of the program when the window begins
// to close ends at once, so the program ends too; it never runs.
TEST_P(JobStartClosing, JobWaitingForAnotherCopyEndsWithTheWindow)
{
    LoadScenario("tool");
    WriteImages(1);
    OtherCopyUsingTheTool other;
    ASSERT_TRUE(other.Holds());
    Press(IDOK);
    const ClosingWay& way = GetParam();
    PostMessageW(way.target ? dialog.Control(way.target) : dialog.Window(), way.message, way.wParam, 0);
    ASSERT_TRUE(dialog.WaitForDestruction()) << "the program waits for the other copy";
    ASSERT_TRUE(other.Release());
    EXPECT_EQ(0u, EmuTraceCount()) << "the update reached the tool";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, JobStartClosing,
    testing::Values(ClosingWay{"ExitButton", IDCANCEL, BM_CLICK, 0},
                    ClosingWay{"Escape", IDOK, WM_KEYDOWN, VK_ESCAPE},
                    ClosingWay{"CloseCommand", 0, WM_SYSCOMMAND, SC_CLOSE}),
    [](const testing::TestParamInfo<ClosingWay>& info) { return std::string(info.param.name); });

// Buttons pressed while a review holds the tool, and the boxes that the
// jobs they start then show, in order. The tool is erased: the review finds
// no records and the feedback no data, and each says so in a box. Each case
// ends with a job that none before it repeats: once its box is up, any job
// queued before it has shown its own.
struct PressesDuringAReview {
    const char* name;
    std::vector<int> presses;
    std::vector<std::string> boxesAfterTheReview;
};

void PrintTo(const PressesDuringAReview& presses, std::ostream* out) { *out << presses.name; }

class JobStartDuringAReview : public JobStart, public testing::WithParamInterface<PressesDuringAReview> {
protected:
    // The boxes shown so far, with the update's seconds left out.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        for (const std::string& text : Messages())
            boxes.push_back(std::regex_replace(text, std::regex("takes [0-9]+seconds"), "takes Nseconds"));
        return boxes;
    }
};

const char kUpdateDone[] = "update successful,It takes Nseconds.";

TEST_P(JobStartDuringAReview, JobsWaitOnceEachAndRunInTheOrderPressed)
{
    LoadScenario("tool");
    WriteImages(1);
    const PressesDuringAReview& during = GetParam();
    WatchDialog([&](const SeenMessageBox& box) {
        // The review's box keeps the review, and so the tool, until every
        // press is made. The dialog is disabled under the box, so each press
        // is the command its button sends.
        if (box.text == texts::kNoRecords)
            for (int id : during.presses)
                SendMessageW(dialog.Window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                             reinterpret_cast<LPARAM>(dialog.Control(id)));
    });
    Press(IDC_REVIEW_PRINT);
    std::vector<std::string> expected{texts::kNoRecords};
    expected.insert(expected.end(), during.boxesAfterTheReview.begin(), during.boxesAfterTheReview.end());
    ASSERT_TRUE(WaitUntil([&] { return Messages().size() >= expected.size(); }));
    EXPECT_EQ(expected, Boxes());
    EXPECT_EQ(static_cast<uint32_t>(std::count(expected.begin(), expected.end(), kUpdateDone)), EmuFinishCount(0));
}

INSTANTIATE_TEST_SUITE_P(
    Presses, JobStartDuringAReview,
    testing::Values(
        PressesDuringAReview{"UpdateThenFeedback", {IDOK, IDC_FEEDBACK}, {kUpdateDone, texts::kNoFeedbackData}},
        PressesDuringAReview{"FeedbackThenUpdate", {IDC_FEEDBACK, IDOK}, {texts::kNoFeedbackData, kUpdateDone}},
        PressesDuringAReview{
            "UpdateThriceThenFeedback", {IDOK, IDOK, IDOK, IDC_FEEDBACK}, {kUpdateDone, texts::kNoFeedbackData}}),
    [](const testing::TestParamInfo<PressesDuringAReview>& info) { return std::string(info.param.name); });

// Another copy of the program using the tool, and how it lets go of it.
struct OtherCopyEnding {
    const char* name;
    bool (OtherCopyUsingTheTool::*end)();
};

void PrintTo(const OtherCopyEnding& ending, std::ostream* out) { *out << ending.name; }

class JobStartBesideAnotherCopy : public JobStart, public testing::WithParamInterface<OtherCopyEnding> {};

TEST_P(JobStartBesideAnotherCopy, UpdateWaitsUntilTheOtherCopyLetsGo)
{
    LoadScenario("tool");
    const size_t pages = 3;
    WriteImages(pages);
    OtherCopyUsingTheTool other;
    ASSERT_TRUE(other.Holds());
    Press(IDOK);
    Sleep(500);
    EXPECT_EQ(0u, EmuTraceCount()) << "the update reached the tool while another copy used it";
    EXPECT_EQ(AllEnabled(texts::kWelcome, 0), State()) << "a waiting job shows nothing";
    ASSERT_TRUE((other.*GetParam().end)());
    ASSERT_TRUE(WaitForCompletions(1));
    EXPECT_EQ(Bytes(pages * 4096, 0x3C), emu::ReceivedImage(0, CMD_MAIN_IMAGE));
    EXPECT_EQ(Bytes(4096, 0xC3), emu::ReceivedImage(0, CMD_LIBRARY_IMAGE));
    EXPECT_EQ(1u, EmuFinishCount(0));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, JobStartBesideAnotherCopy,
    testing::Values(OtherCopyEnding{"JobDone", &OtherCopyUsingTheTool::Release},
                    OtherCopyEnding{"Crashed", &OtherCopyUsingTheTool::Crash}),
    [](const testing::TestParamInfo<OtherCopyEnding>& info) { return std::string(info.param.name); });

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
