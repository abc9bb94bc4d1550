/*
 * Times each piece of a page's work on its own, per call in microseconds, and prints each beside
 * how often one page pays for it.
 */
#include "CallCosts.h"

#include "EmulatorControl.h"
#include "MainDialog.h"
#include "OpenCloseFloor.h"
#include "RunningDialog.h"
#include "Stopwatch.h"
#include "UpdateRun.h"
#include "UsbDevice.h"
#include "UsbPipe.h"

#include <cstdio>
#include <functional>

namespace {

// Total elapsed time divided by the number of calls, so 0.5 seconds over 1000 calls prints 500 us;
// calls must be positive.
double MicrosecondsPerCall(int calls, const std::function<void()>& call)
{
    const Stopwatch watch;
    for (int i = 0; i < calls; ++i)
        call();
    return watch.Seconds() * 1e6 / calls;
}

void PrintPiece(const char* piece, double microseconds, const char* share)
{
    std::printf("  %-52s %8.1f us  %s\n", piece, microseconds, share);
}

} // namespace

void PrintCallCosts(int calls)
{
    // Nothing at all is printed when LoadQuietTool fails.
    if (!LoadQuietTool())
        return;
    std::printf("where a page's time goes, each piece timed alone (%d calls):\n", calls);
    PrintPiece("open and close of the tool's file", TimeOpenClosePairs(emu::DevicePath(0), calls) * 1e6 / calls,
               "4 a page: the floor");
    PrintPiece("the link's open and close (OpenUsbDevice)", MicrosecondsPerCall(calls, [] {
                   UsbDeviceData device;
                   if (SUCCEEDED(OpenUsbDevice(&device)))
                       CloseUsbDevice(&device);
               }),
               "");
    // A frame without the magic: the tool drops it and nothing is left waiting.
    const uint8_t dropped[16] = {};
    PrintPiece("one whole transfer (UsbWritePipe)",
               MicrosecondsPerCall(calls, [&] { UsbWritePipe(PIPE_INTERRUPT_OUT, dropped, sizeof(dropped), 1000); }),
               "4 a page");

    RunningDialog dialog;
    CProgressCtrl& bar = dialog.Dialog().m_progressBar;
    // Setting 50 again repeats the position already shown, while the next piece's ++position % 100
    // steps through 1 to 99 and then 0, so each of its calls changes the position.
    PrintPiece("the bar sent the position it shows, from this thread",
               MicrosecondsPerCall(calls, [&] { bar.SetPos(50); }), "1 a page, mostly");
    int position = 0;
    PrintPiece("the bar moved to a new position, from this thread",
               MicrosecondsPerCall(calls, [&] { bar.SetPos(++position % 100); }), "1 a page, now and then");
}
