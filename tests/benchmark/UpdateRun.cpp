/*
 * Runs one timed update from start to finish. It loads the quiet tool, writes both images into the
 * benchmark job folder, and runs the thread procedure against the real dialog on a worker thread.
 * It then checks the tool's counts to confirm that both images arrived whole. If any setup step
 * fails, the run is returned not completed, with zero pages and seconds.
 */
#include "UpdateRun.h"

#include "DownloadPlan.h"
#include "EmulatorControl.h"
#include "Frames.h"
#include "ImageFiles.h"
#include "JobFolder.h"
#include "Jobs.h"
#include "MessageBoxCloser.h"
#include "RunningDialog.h"
#include "Stopwatch.h"

#include <thread>

namespace {

// The tool counts what it took; with its trace off it keeps no event.
bool ToolTookBoth(size_t imageSize)
{
    return EmuFinishCount(0) == 1 && EmuReceivedImage(0, CMD_MAIN_IMAGE, nullptr, 0) == imageSize &&
           EmuReceivedImage(0, CMD_LIBRARY_IMAGE, nullptr, 0) == imageSize && EmuTraceCount() == 0;
}

} // namespace

bool LoadQuietTool()
{
    return emu::Load("tool keep-downloads=no\ntrace off\n").empty();
}

UpdateRun RunUpdate(size_t imageSize)
{
    UpdateRun run;
    if (!LoadQuietTool())
        return run;
    JobFolder folder("benchmark");
    if (!WriteImage(folder, "bin\\McuCode.bin", imageSize) || !WriteImage(folder, "bin\\ExtFlashDat.bin", imageSize))
        return run;

    RunningDialog dialog;
    std::thread worker([&] {
        MessageBoxCloser completionBox(GetCurrentThreadId());
        const Stopwatch watch;
        UpgradeThreadProc(&dialog.Dialog());
        run.seconds = watch.Seconds();
    });
    worker.join();
    // Both images have the same size, so the total is twice one image's page count.
    run.pages = 2 * PageCount(static_cast<int>(imageSize));
    run.completed = ToolTookBoth(imageSize);
    return run;
}
