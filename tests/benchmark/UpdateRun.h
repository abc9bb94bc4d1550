// One update through the job's own path, timed: both images in a job
// folder, the real dialog, and the update's thread procedure on a thread
// of its own, whose completion box is closed as a user would.
#pragma once

#include <cstddef>

struct UpdateRun {
    bool completed = false;  // both images counted whole by the tool, the finish taken
    int pages = 0;           // both images' pages
    double seconds = 0;      // the thread procedure, from its start to its return
};

// One tool that answers at once and keeps neither a trace nor the images
// (it counts their bytes); false when the emulator refuses it.
bool LoadQuietTool();

// Loads the quiet tool and runs the update with both images this long.
UpdateRun RunUpdate(size_t imageSize);
