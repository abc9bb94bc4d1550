// Times the update's download with images of 1 MiB and 16 MiB against an
// emulated tool that answers at once, beside the floor the device link
// cannot go below: the four opens and closes of the tool's file that each
// page's four transfers make. Notes the process's peak memory after each
// size, then times the pieces of a page's work one by one.
#include "CallCosts.h"
#include "EmulatorControl.h"
#include "OpenCloseFloor.h"
#include "PeakMemory.h"
#include "UpdateRun.h"

#include <cstdio>

namespace {

constexpr size_t kMiB = 1024 * 1024;
constexpr int kOpensPerPage = 4;  // header, its reply, data frame, its acknowledgement
constexpr double kAimRatio = 1.5;
constexpr int kPieceCalls = 1000;

double InMiB(size_t bytes)
{
    return static_cast<double>(bytes) / kMiB;
}

struct SizeFigures {
    size_t imageSize = 0;
    UpdateRun run;
    double floorSeconds = 0;
    PeakMemory peak;

    double MsPerPage() const { return run.seconds * 1000 / run.pages; }
    double FloorMsPerPage() const { return floorSeconds * 1000 / run.pages; }
};

bool Measure(SizeFigures& figures)
{
    figures.run = RunUpdate(figures.imageSize);
    figures.peak = ReadPeakMemory();
    if (!figures.run.completed) {
        std::printf("the %.0f MiB update did not complete\n", InMiB(figures.imageSize));
        return false;
    }
    figures.floorSeconds = TimeOpenClosePairs(emu::DevicePath(0), kOpensPerPage * figures.run.pages);
    if (figures.floorSeconds < 0) {
        std::printf("the tool's file did not open\n");
        return false;
    }
    return true;
}

void PrintRow(const SizeFigures& figures)
{
    std::printf("%6.0f MiB %6d %10.3f %12.3f %8.2f %12.1f %12.1f\n", InMiB(figures.imageSize), figures.run.pages,
                figures.MsPerPage(), figures.FloorMsPerPage(), figures.MsPerPage() / figures.FloorMsPerPage(),
                InMiB(figures.peak.workingSet), InMiB(figures.peak.pagefile));
}

void PrintGrowth(const SizeFigures& small, const SizeFigures& large)
{
    std::printf("peak working set grew by %.1f MiB from 1 MiB to 16 MiB images (one image more is %.1f MiB)\n",
                InMiB(large.peak.workingSet) - InMiB(small.peak.workingSet),
                InMiB(large.imageSize) - InMiB(small.imageSize));
}

const char* AimMet(const SizeFigures& figures)
{
    return figures.MsPerPage() / figures.FloorMsPerPage() <= kAimRatio ? "met" : "not met";
}

} // namespace

int main()
{
    // The first update of a process also sets up what later ones reuse
    // (window classes, fonts, heaps); it is run once first and not counted.
    if (!RunUpdate(1 * kMiB).completed) {
        std::printf("the warm-up update did not complete\n");
        return 1;
    }
    SizeFigures small;
    small.imageSize = 1 * kMiB;
    SizeFigures large;
    large.imageSize = 16 * kMiB;
    std::printf("both images of   pages    ms/page  floor ms/page    ratio  peak WS MiB  pagefile MiB\n");
    for (SizeFigures* figures : {&small, &large}) {
        if (!Measure(*figures))
            return 1;
        PrintRow(*figures);
        std::fflush(stdout);
    }
    PrintGrowth(small, large);
    std::printf("aim, a ratio of at most %.1f: %s with 1 MiB images, %s with 16 MiB images\n", kAimRatio,
                AimMet(small), AimMet(large));
    // Wine reports the private memory in use as PeakPagefileUsage, not a peak.
    std::printf("(pagefile: PeakPagefileUsage, which Wine fills with the private memory in use then)\n\n");
    PrintCallCosts(kPieceCalls);
    return 0;
}
