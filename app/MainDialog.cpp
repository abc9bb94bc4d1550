/*
 * Wires the main dialog: the message map sends each button press to JobThreads::Start with its
 * job's thread procedure, DDX binds the controls the jobs drive, and the system menu, icon and
 * minimized painting come from here. Closing goes through OnCancel, which shuts the job queue
 * before the dialog ends.
 */
#include "MainDialog.h"

#include "AboutDialog.h"
#include "Jobs.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CMFCApplication1Dlg, CDialogEx)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDOK, OnClickUpgrade)
    ON_BN_CLICKED(IDC_FEEDBACK, OnClickFeedback)
    ON_BN_CLICKED(IDC_REVIEW_PRINT, OnClickReviewPrint)
END_MESSAGE_MAP()

CMFCApplication1Dlg::CMFCApplication1Dlg(CWnd*)
    : CDialogEx(IDD_MAIN_DIALOG), m_appIcon(LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME)))
{
}

void CMFCApplication1Dlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogEx::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_PROGRESS, m_progressBar);
    DDX_Control(exchange, IDC_STATUS, m_statusLine);
    DDX_Control(exchange, IDOK, m_updateButton);
    DDX_Control(exchange, IDCANCEL, m_exitButton);
    DDX_Control(exchange, IDC_REVIEW_PRINT, m_reviewPrintButton);
    DDX_Control(exchange, IDC_FEEDBACK, m_feedbackButton);
}

BOOL CMFCApplication1Dlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();

    if (HMENU systemMenu = GetSystemMenu(FALSE)) {
        CString aboutText;
        aboutText.LoadString(IDS_ABOUTBOX);
        // The About entry and its separator are added only when the text loads.
        if (!aboutText.IsEmpty()) {
            AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
            AppendMenuA(systemMenu, MF_STRING, IDM_ABOUTBOX, aboutText);
        }
    }

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_appIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_appIcon));

    // Texts loaded on this thread from here on come from the English set; the About text above was
    // loaded before it.
    AfxSetThreadUILanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    return TRUE;
}

void CMFCApplication1Dlg::OnCancel()
{
    // Closed first, so a job still waiting for the tool never starts while the dialog goes away.
    m_jobs.Close();
    CDialogEx::OnCancel();
}

void CMFCApplication1Dlg::OnSysCommand(UINT command, LPARAM)
{
    // The low four bits of a system command are the system's own, so they are masked before
    // comparing.
    if ((command & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else {
        // Any other system command gets the window's default handling.
        Default();
    }
}

void CMFCApplication1Dlg::OnPaint()
{
    if (!IsIconic()) {
        CDialogEx::OnPaint();
        return;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(&client);
    // Centres the icon, rounding up: a width of 40 with a 32-pixel icon gives (40 - 32 + 1) / 2 =
    // 4.
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_appIcon);
    EndPaint(m_hWnd, &paint);
}

HCURSOR CMFCApplication1Dlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_appIcon);
}

void CMFCApplication1Dlg::OnClickUpgrade()
{
    // Each press queues a job; a press while the same job already waits starts nothing.
    m_jobs.Start(UpgradeThreadProc, this);
}

void CMFCApplication1Dlg::OnClickFeedback()
{
    m_jobs.Start(FeedbackThreadProc, this);
}

void CMFCApplication1Dlg::OnClickReviewPrint()
{
    m_jobs.Start(ReviewPrintThreadProc, this);
}
