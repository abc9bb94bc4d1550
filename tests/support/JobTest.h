// Fixture for the jobs: the real dialog, the emulated tool, and a folder
// of the test's own as the current directory. A test runs a job's thread
// procedure on its own thread, as a job thread runs it, or presses the
// job's button; every message box is read, with the dialog's state while
// it is up, and closed as a user would.
#pragma once

#include "DialogState.h"
#include "EmulatorTest.h"
#include "JobFolder.h"
#include "MessageBoxCloser.h"
#include "ProgressRecorder.h"
#include "RunningDialog.h"
#include "WindowQueries.h"
#include "resource.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace texts {
constexpr const char kWelcome[] = "Welcome to KESTRAN's vehicle diagnostic tool !";
constexpr const char kUpdatingMain[] = "Updating the main file, Please wait about a minute...";
constexpr const char kUpdatingLibrary[] = "Updating the library file, Please wait a few minutes ...";
constexpr const char kConnectFailed[] = "Failed to connect the tool!";
constexpr const char kNoRecords[] = "There are no DTCs Record in the tool!";
constexpr const char kReadingFlash[] = "Getting relevant information, Please wait about a minute...";
constexpr const char kNoFeedbackData[] =
    "No effective feedback data! Please check the correct procedure and read the feedback data again.";

inline std::string CannotOpen(const std::string& path)
{
    return "Open File" + path + "Fail!";
}
} // namespace texts

class JobTest : public EmulatorTest {
protected:
    struct Shown {
        std::string text;
        DialogState state;  // the dialog while the box was up
    };

    explicit JobTest(const std::string& folderPath = "") : folder("job", folderPath) {}

    JobFolder folder;
    RunningDialog dialog;
    ProgressRecorder progress{dialog.Control(IDC_PROGRESS)};

    // Watches the test's own thread, where a job procedure run directly
    // shows its boxes. `also` runs with each box while it is up.
    void WatchThisThread(MessageBoxCloser::WhileShown also = {})
    {
        Watch(std::make_unique<MessageBoxCloser>(GetCurrentThreadId(), Recorder(std::move(also))));
    }
    // Watches every box the dialog owns, for jobs started by their buttons.
    void WatchDialog(MessageBoxCloser::WhileShown also = {})
    {
        Watch(std::make_unique<MessageBoxCloser>(dialog.Window(), Recorder(std::move(also))));
    }

    void SetUp() override
    {
        EmulatorTest::SetUp();
        WatchThisThread();
    }

    void TearDown() override
    {
        closer.reset();
        EmulatorTest::TearDown();
    }

    std::vector<Shown> ShownBoxes() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return shown;
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const Shown& box : ShownBoxes())
            messages.push_back(box.text);
        return messages;
    }

    DialogState State() const { return StateOf(dialog.Window()); }

    // Presses a button as a user would.
    void Press(int id) { SendMessageW(dialog.Control(id), BM_CLICK, 0, 0); }

private:
    MessageBoxCloser::WhileShown Recorder(MessageBoxCloser::WhileShown also)
    {
        return [this, also](const SeenMessageBox& box) {
            {
                Shown seen{box.text, StateOf(dialog.Window())};
                std::lock_guard<std::mutex> lock(mutex);
                shown.push_back(seen);
            }
            if (also)
                also(box);
        };
    }

    void Watch(std::unique_ptr<MessageBoxCloser> watcher)
    {
        closer.reset();
        closer = std::move(watcher);
    }

    mutable std::mutex mutex;
    std::vector<Shown> shown;
    std::unique_ptr<MessageBoxCloser> closer;
};
