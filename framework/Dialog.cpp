#include "Dialog.h"

#include "AppState.h"
#include "ResourceLanguage.h"
#include "WinApp.h"

namespace {

// The modal dialog that the calling thread is running, innermost first.
thread_local CDialog* t_runningDialog = nullptr;

// Messages whose result a dialog procedure returns itself instead of
// through DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message)
{
    switch (message) {
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return true;
    default:
        return false;
    }
}

} // namespace

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    control.m_hWnd = GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_templateId(templateId), m_parentWindow(parent ? parent->m_hWnd : nullptr)
{
}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal()
{
    HINSTANCE module = AfxGetResourceHandle();
    const void* dialogTemplate =
        AfxLockResourceForThread(module, AfxResourceTypeW(RT_DIALOG), MAKEINTRESOURCEW(m_templateId), nullptr);
    if (!dialogTemplate)
        return -1;
    // Without a parent, a dialog opened from another of the thread's
    // dialogs is owned by it, and so modal to it.
    CDialog* outer = t_runningDialog;
    HWND owner = m_parentWindow ? m_parentWindow : outer ? outer->m_hWnd : nullptr;
    t_runningDialog = this;
    const INT_PTR result = DialogBoxIndirectParamW(module, static_cast<LPCDLGTEMPLATEW>(dialogTemplate), owner,
                                                   &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    t_runningDialog = outer;
    return result;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData();
    // Templates place dialogs at their top-left corner; users expect them
    // in the middle, over the window that opened them.
    CenterWindow();
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::UpdateData()
{
    CDataExchange exchange(this);
    DoDataExchange(&exchange);
}

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        dialog->m_hWnd = window;
        return dialog->OnInitDialog();
    }
    auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!dialog)
        return FALSE;
    return dialog->HandleMessage(message, wParam, lParam);
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
        if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
            app->m_pMainWnd = nullptr;
        // m_hWnd keeps the dead handle: workers may still read it, and every
        // call through it now fails harmlessly.
        return FALSE;
    }
    LRESULT result = 0;
    AfxDefaultProcessing dispatch;
    if (!DispatchMessageMap(message, wParam, lParam, result) || dispatch.Requested())
        return FALSE;
    if (ReturnsResultDirectly(message))
        return static_cast<INT_PTR>(result);
    SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}
