// The program's one window: progress bar, status line and four buttons.
// The jobs work on it from their own threads.
#pragma once

#include "Framework.h"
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

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT command, LPARAM parameter);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnClickUpgrade();
    void OnClickFeedback();
    void OnClickReviewPrint();

    DECLARE_MESSAGE_MAP()

private:
    // Declared last, so it is destroyed first: the dialog object and its
    // controls stay in place until every job has ended.
    JobThreads m_jobs;
};
