// The update: the model's main-program image, then the library-data image,
// then the finish, with the time it took.
#include "Jobs.h"

#include "ElapsedTime.h"
#include "ImageFile.h"
#include "JobThreads.h"
#include "Language.h"
#include "MainDialog.h"
#include "UsbDevice.h"
#include "WorkingFolder.h"
#include "resource.h"

namespace {

struct ModelImage {
    int model;
    const char* pathTemplate;
};

const ModelImage kModelImages[] = {
    {0x5265, "%s\\bin\\KR210\\McuCode.bin"},
    {0x5750, "%s\\bin\\KR530\\McuCode.bin"},
    {0x4605, "%s\\bin\\KR210XS\\McuCode.bin"},
};
const char kCommonImage[] = "%s\\bin\\McuCode.bin";
const char kLibraryImage[] = "%s\\bin\\ExtFlashDat.bin";

CString FillPath(const char* pathTemplate, const std::string& directory)
{
    CString path;
    path.Format(pathTemplate, directory.c_str());
    return path;
}

// Opens the model's own main-program image, or else the common one; `path`
// names the file tried last, so the common image when neither opens.
bool OpenMainImage(CStdioFile& file, int model, const std::string& directory, CString& path)
{
    for (const ModelImage& image : kModelImages) {
        if (image.model == model) {
            path = FillPath(image.pathTemplate, directory);
            if (file.Open(path, kImageOpenFlags))
                return true;
        }
    }
    path = FillPath(kCommonImage, directory);
    return file.Open(path, kImageOpenFlags);
}

// Reads the open image whole, sends it and closes the file. On failure the
// user has been told; nothing of an image that could not be read is sent.
bool SendImageFile(CMFCApplication1Dlg& dialog, CStdioFile& file, const CString& path, CommandCode command)
{
    bool sent = false;
    {
        std::vector<uint8_t> image;
        if (!ReadWholeImage(file, image)) {
            dialog.ShowCannotOpen(path);
        } else {
            const int length = static_cast<int>(image.size());
            sent = dialog.DownloadImage(command, image.data(), length, length) != -1;
            if (!sent)
                dialog.ShowMessage(IDS_CONNECT_FAILED);
        }
    }
    CloseImage(file);
    return sent;
}

// Everything the update sends, up to and including the finish.
bool WriteFirmware(CMFCApplication1Dlg& dialog, const std::string& directory)
{
    const int model = QueryDeviceModel();
    if (model < 0) {
        dialog.ShowMessage(IDS_CONNECT_FAILED);
        return false;
    }
    CStdioFile file;
    CString path;
    if (!OpenMainImage(file, model, directory, path)) {
        dialog.ShowCannotOpen(path);
        return false;
    }
    if (!SendImageFile(dialog, file, path, CMD_MAIN_IMAGE))
        return false;
    dialog.m_progressBar.SetPos(100);
    dialog.ShowStatus(IDS_UPDATING_LIBRARY);
    dialog.m_progressBar.SetPos(0);

    path = FillPath(kLibraryImage, directory);
    if (!file.Open(path, kImageOpenFlags)) {
        dialog.ShowCannotOpen(path);
        return false;
    }
    if (!SendImageFile(dialog, file, path, CMD_LIBRARY_IMAGE))
        return false;
    dialog.m_progressBar.SetPos(100);

    if (dialog.DownloadImage(CMD_FINISH, nullptr, 0, 0) == -1) {
        dialog.ShowMessage(IDS_CONNECT_FAILED);
        return false;
    }
    return true;
}

void ShowElapsedSeconds(CMFCApplication1Dlg& dialog, int seconds)
{
    CString done;
    done.LoadString(IDS_UPDATE_DONE);
    CString unit;
    unit.LoadString(IDS_SECONDS);
    CString message;
    message.Format("%s %d%s", done.GetString(), seconds, unit.GetString());
    dialog.MessageBox(message, nullptr, MB_OK);
}

void Update(CMFCApplication1Dlg& dialog)
{
    const DWORD startTick = GetTickCount();
    ApplyLanguageConfig();
    const std::string directory = CurrentDirectoryText();

    dialog.m_updateButton.EnableWindow(FALSE);
    dialog.m_feedbackButton.EnableWindow(FALSE);
    dialog.m_reviewPrintButton.EnableWindow(FALSE);
    dialog.ShowStatus(IDS_UPDATING_MAIN);
    dialog.m_progressBar.SetPos(0);

    if (!WriteFirmware(dialog, directory)) {
        dialog.EnableAllButtons();
        return;
    }
    ShowElapsedSeconds(dialog, ElapsedWholeSeconds(startTick, GetTickCount()));
    dialog.EnableAllButtons();
    dialog.ShowStatus(IDS_WELCOME);
}

} // namespace

UINT UpgradeThreadProc(LPVOID dialog)
{
    return RunInToolTurn(dialog, Update);
}
