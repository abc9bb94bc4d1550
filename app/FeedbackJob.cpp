// The feedback: the tool's feedback area dumped to "Feedback.bin", and a
// note beside it that asks the user to send that file to support.
#include "Jobs.h"

#include "FlashRead.h"
#include "JobThreads.h"
#include "Language.h"
#include "MainDialog.h"
#include "Notepad.h"
#include "WholeFile.h"
#include "WorkingFolder.h"
#include "resource.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// The area's 32 pages start this far below the top of the flash and end
// where the record area begins.
constexpr uint32_t kFeedbackAreaBelowTop = 0x50000;
constexpr uint32_t kFeedbackPages = 32;
constexpr uint32_t kFeedbackPageSize = static_cast<uint32_t>(kPageSize);
constexpr UINT kDumpSize = kFeedbackPages * kFeedbackPageSize;

// A tool whose area was never written leaves it erased; only the first four
// bytes are looked at.
bool IsEmptyArea(const uint8_t* dump)
{
    return std::all_of(dump, dump + 4, [](uint8_t byte) { return byte == 0xFF; });
}

// Reads the area page by page into `dump`, moving the bar after each page.
// False at the first page the tool does not give, or without memory for
// the frame.
bool ReadFeedbackArea(CMFCApplication1Dlg& dialog, uint32_t flashSize, uint8_t* dump)
{
    const std::unique_ptr<DataFrame> frame(new (std::nothrow) DataFrame());
    if (!frame)
        return false;
    const uint32_t first = flashSize - kFeedbackAreaBelowTop;
    for (uint32_t page = 0; page < kFeedbackPages; ++page) {
        // Cleared before each read: a data frame that never arrives must
        // not pass the page before it off as this one.
        frame->fill(0);
        if (!ReadFlashPage(first + page * kFeedbackPageSize, *frame, kJobPageTimeoutMs))
            return false;
        std::copy_n(frame->data() + kDataPayloadOffset, kPageSize, dump + page * kFeedbackPageSize);
        dialog.m_progressBar.SetPos(static_cast<int>(page * 100 / kFeedbackPages));
    }
    return true;
}

// Everything the job leaves on disk: the dump, then the note, whose path it
// gives in `notePath`. On failure the user has been told.
bool WriteFeedbackFiles(CMFCApplication1Dlg& dialog, const std::string& directory, CString& notePath)
{
    const uint32_t flashSize = ProbeFlashSize();
    // A smaller flash (or none learned) holds no whole area to read.
    if (flashSize < kFeedbackAreaBelowTop) {
        dialog.ShowMessage(IDS_CONNECT_FAILED);
        return false;
    }
    std::unique_ptr<uint8_t[]> dump(new (std::nothrow) uint8_t[kDumpSize]);
    if (!dump || !ReadFeedbackArea(dialog, flashSize, dump.get())) {
        dialog.ShowMessage(IDS_CONNECT_FAILED);
        return false;
    }
    if (IsEmptyArea(dump.get())) {
        dialog.ShowMessage(IDS_NO_FEEDBACK_DATA);
        return false;
    }

    // Written beside it first, so a failed write leaves an earlier dump whole.
    CString dumpPath;
    dumpPath.Format("%s\\Feedback.bin", directory.c_str());
    if (!ReplaceWholeFile(dumpPath, dump.get(), kDumpSize)) {
        dialog.ShowCannotOpen(dumpPath);
        return false;
    }
    dump.reset();
    dialog.m_progressBar.SetPos(100);

    notePath.Format("%s\\note.txt", directory.c_str());
    CString note;
    note.LoadString(IDS_FEEDBACK_NOTE);
    if (!WriteWholeFile(notePath, note.GetString(), static_cast<UINT>(note.GetLength()))) {
        dialog.ShowCannotOpen(notePath);
        return false;
    }
    return true;
}

void Feedback(CMFCApplication1Dlg& dialog)
{
    ApplyLanguageConfig();
    const std::string directory = CurrentDirectoryText();

    // All four, "Exit" too, stay off until the job ends.
    dialog.m_updateButton.EnableWindow(FALSE);
    dialog.m_exitButton.EnableWindow(FALSE);
    dialog.m_feedbackButton.EnableWindow(FALSE);
    dialog.m_reviewPrintButton.EnableWindow(FALSE);
    dialog.ShowStatus(IDS_READING_FLASH);
    dialog.m_progressBar.SetPos(0);

    CString notePath;
    const bool written = WriteFeedbackFiles(dialog, directory, notePath);
    dialog.EnableAllButtons();
    if (!written)
        return;
    dialog.ShowStatus(IDS_WELCOME);
    OpenInNotepad(notePath);
}

} // namespace

UINT FeedbackThreadProc(LPVOID dialog)
{
    return RunInToolTurn(dialog, Feedback);
}
