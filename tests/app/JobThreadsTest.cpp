// Jobs may still be running when the dialog ends: the dialog waits for them,
// and their calls on the vanished window do nothing.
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
