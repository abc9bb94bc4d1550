// The program's one window: progress bar, status line and four buttons.
// The jobs work on it from their own threads.
#pragma once

#include "Framework.h"
#include "Frames.h"
#include "JobThreads.h"

class CMFCApplication1Dlg : public CDialogEx {
public:
    explicit CMFCApplication1Dlg(CWnd* parent = nullptr);

    // The controls the jobs use, bound in OnInitDialog.
    HICON m_appIcon;
    CProgressCtrl m_progressBar;
    CStatic m_statusLine;
    CButton m_exitButton;
    CButton m_updateButton;
    CButton m_reviewPrintButton;
    CButton m_feedbackButton;

    // How the jobs report, from their own threads. Each message box is the
    // dialog's, with one OK button, and waits until the user closes it.
    void ShowMessage(UINT textId);
    // The cannot-open message: "Open File", the path and "Fail!" run together.
    void ShowCannotOpen(const char* path);
    void ShowStatus(UINT textId);
    // "Update", "Exit", "Feedback" and "Review && Print", in that order.
    void EnableAllButtons();

    // One command of a download and its reply: seals the frame (byte 15),
    // writes it and reads the reply. Returns -1 after showing the
    // connection failure when the frame was not written whole; otherwise
    // the count of reply bytes read, 0 to 16, without looking at them.
    int SendCommand(CommandFrame& frame, ReplyFrame& reply);

    // Sends an image (CMD_MAIN_IMAGE, CMD_LIBRARY_IMAGE) page by page and
    // moves the progress bar after each page, or sends CMD_FINISH alone.
    // Returns -1 on failure, 1 for a finish sent, else pages x 4096.
    int DownloadImage(CommandCode command, const uint8_t* image, int length, int progressTotal);

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    // Exit, Escape and the Close command: no job still waiting for the
    // tool may start once the window begins to close.
    void OnCancel() override;

    void OnSysCommand(UINT command, LPARAM parameter);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnClickUpgrade();
    void OnClickFeedback();
    void OnClickReviewPrint();

    DECLARE_MESSAGE_MAP()

private:
    friend UINT RunInToolTurn(LPVOID dialog, void (*job)(CMFCApplication1Dlg& dialog));

    // Declared last, so it is destroyed first: the dialog object and its
    // controls stay in place until every job has ended.
    JobThreads m_jobs;
};
