// Jobs may still be running when the dialog ends: the dialog waits for them,
// their calls on the vanished window do nothing, and a job still waiting for
// its turn on the tool never takes it.
#include "JobThreads.h"
#include "WindowQueries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct BlockedJob {
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> finished{false};
    ~BlockedJob() { CloseHandle(release); }
};

UINT WaitThenFinish(LPVOID parameter)
{
    auto* job = static_cast<BlockedJob*>(parameter);
    WaitForSingleObject(job->release, INFINITE);
    job->finished = true;
    return 0;
}

TEST(JobThreads, EndingWaitsForRunningJobs)
{
    BlockedJob job;
    std::thread releaser;
    {
        JobThreads jobs;
        jobs.Start(WaitThenFinish, &job);
        releaser = std::thread([&] {
            Sleep(50);
            SetEvent(job.release);
        });
    }
    EXPECT_TRUE(job.finished);
    releaser.join();
}

struct SendingJob {
    HWND target;
    std::atomic<LRESULT> answer{0};
};

UINT SendToWindow(LPVOID parameter)
{
    auto* job = static_cast<SendingJob*>(parameter);
    job->answer = SendMessageW(job->target, WM_GETTEXTLENGTH, 0, 0);
    return 0;
}

// A job that sends to a window of the ending thread gets its answer instead
// of dead-locking the wait.
TEST(JobThreads, EndingServesMessagesSentByJobs)
{
    HWND window = CreateWindowW(L"STATIC", L"served", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    SendingJob job{window};
    {
        JobThreads jobs;
        jobs.Start(SendToWindow, &job);
    }
    EXPECT_EQ(6, job.answer);
    DestroyWindow(window);
}

// Two jobs that take turns on the tool: the first holds it until a message
// it sends to the test's window is answered, which happens only once the
// test's thread is in the wait of the ending; the second waits behind it.
struct TurnTakers {
    JobThreads* jobs;
    HWND window;
    HANDLE firstHoldsTheTool = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> secondUsedTheTool{false};
    ~TurnTakers() { CloseHandle(firstHoldsTheTool); }
};

UINT HoldTheToolUntilAnswered(LPVOID parameter)
{
    auto* takers = static_cast<TurnTakers*>(parameter);
    takers->jobs->TakeTurn([takers] {
        SetEvent(takers->firstHoldsTheTool);
        SendMessageW(takers->window, WM_NULL, 0, 0);
    });
    return 0;
}

UINT UseTheTool(LPVOID parameter)
{
    auto* takers = static_cast<TurnTakers*>(parameter);
    takers->jobs->TakeTurn([takers] { takers->secondUsedTheTool = true; });
    return 0;
}

// Destroyed while a started job still waits for its turn, the job threads
// keep that job off the tool, even when the job before it lets go only
// after the ending has begun.
TEST(JobThreads, EndingKeepsAWaitingJobOffTheTool)
{
    HWND window = CreateWindowW(L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    bool firstHeldTheTool = false;
    TurnTakers takers{nullptr, window};
    {
        JobThreads jobs;
        takers.jobs = &jobs;
        jobs.Start(HoldTheToolUntilAnswered, &takers);
        // Nothing on this thread answers sent messages before the ending.
        firstHeldTheTool = WaitForSingleObject(takers.firstHoldsTheTool, 30000) == WAIT_OBJECT_0;
        jobs.Start(UseTheTool, &takers);
    }
    EXPECT_TRUE(firstHeldTheTool);
    EXPECT_FALSE(takers.secondUsedTheTool) << "the waiting job took the tool after the ending began";
    DestroyWindow(window);
}

TEST(JobThreads, CallsOnAVanishedWindowDoNothing)
{
    HWND window = CreateWindowW(L"STATIC", L"before", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    CWnd control;
    control.m_hWnd = window;
    DestroyWindow(window);

    // A message box on a live owner would wait for a user; here it must
    // return at once without showing anything.
    EXPECT_EQ(0, control.MessageBox("never shown"));
    control.SetWindowText("after");
    EXPECT_FALSE(control.EnableWindow(FALSE));
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
