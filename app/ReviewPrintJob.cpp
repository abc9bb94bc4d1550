// The review: the diagnostic records stored in the tool, in order of their
// sort keys, appended to the report, which then opens in Notepad.
#include "Jobs.h"

#include "DiagnosticRecord.h"
#include "FlashRead.h"
#include "JobThreads.h"
#include "Language.h"
#include "MainDialog.h"
#include "Notepad.h"
#include "RecordIndex.h"
#include "ReportBlock.h"
#include "WorkingFolder.h"
#include "resource.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// The records lie in the 30 pages from this far below the top of the flash.
constexpr uint32_t kRecordAreaBelowTop = 0x30000;

// Created if missing, never truncated, appended to; no other opener is
// admitted while the job writes.
constexpr UINT kReportOpenFlags = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::typeBinary;

struct FoundRecords {
    std::vector<DiagnosticRecord> store;
    std::vector<RecordIndexEntry> index;
};

// Reads the 30 record pages and keeps those that hold a record. False when
// a page cannot be read, or there is no memory to keep the records.
bool ReadRecords(FoundRecords& found)
{
    try {
        const uint32_t base = ProbeFlashSize() - kRecordAreaBelowTop;
        auto frame = std::make_unique<DataFrame>();
        found.store.reserve(kRecordPageCount);
        found.index.reserve(kRecordPageCount);
        for (uint32_t page = 0; page < kRecordPageCount; ++page) {
            // Cleared before each read: a data frame that never arrives must
            // not pass the page before it off as this one.
            frame->fill(0);
            if (!ReadFlashPage(base + page * static_cast<uint32_t>(kPageSize), *frame, kJobPageTimeoutMs))
                return false;
            const uint8_t* payload = frame->data() + kDataPayloadOffset;
            if (!IsDiagnosticRecord(payload))
                continue;
            found.store.emplace_back();
            std::copy_n(payload, kRecordSize, found.store.back().begin());
            const auto slot = static_cast<uint8_t>(found.store.size() - 1);
            found.index.push_back({slot, RecordSortKey(found.store.back())});
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Appends every record's block in sorted order and closes the report. False
// when a seek, write or close fails; the blocks written before it stay.
bool AppendBlocks(CStdioFile& report, const FoundRecords& found)
{
    try {
        unsigned place = 0;
        for (const RecordIndexEntry& entry : found.index) {
            const std::vector<uint8_t> block = FormatReportBlock(found.store[entry.slot], ++place);
            report.Seek(0, CFile::end);
            report.Write(block.data(), static_cast<UINT>(block.size()));
        }
        report.Close();
        return true;
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
}

void ReviewPrint(CMFCApplication1Dlg& dialog)
{
    ApplyLanguageConfig();
    const std::string directory = CurrentDirectoryText();
    dialog.ShowStatus(IDS_READING_FLASH);
    dialog.m_progressBar.SetPos(0);

    FoundRecords found;
    if (!ReadRecords(found)) {
        dialog.ShowMessage(IDS_CONNECT_FAILED);
        return;
    }
    if (found.index.empty()) {
        dialog.ShowMessage(IDS_NO_RECORDS);
        return;
    }
    SortRecordIndex(found.index.data(), found.index.size());

    CString path;
    path.Format("%s\\Review & Print.txt", directory.c_str());
    CStdioFile report;
    if (!report.Open(path, kReportOpenFlags) || !AppendBlocks(report, found)) {
        dialog.ShowCannotOpen(path);
        return;
    }
    dialog.m_progressBar.SetPos(100);
    OpenInNotepad(path);
    dialog.ShowStatus(IDS_WELCOME);
}

} // namespace

UINT ReviewPrintThreadProc(LPVOID dialog)
{
    return RunInToolTurn(dialog, ReviewPrint);
}
