// The main dialog's share of the jobs: the messages, status texts and
// button states they show.
#include "MainDialog.h"

#include "resource.h"

namespace {

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

void CMFCApplication1Dlg::ShowMessage(UINT textId)
{
    MessageBox(Text(textId), nullptr, MB_OK);
}

void CMFCApplication1Dlg::ShowCannotOpen(const char* path)
{
    CString message = Text(IDS_OPEN_FILE);
    message += path;
    message += Text(IDS_FAIL);
    MessageBox(message, nullptr, MB_OK);
}

void CMFCApplication1Dlg::ShowStatus(UINT textId)
{
    m_statusLine.SetWindowText(Text(textId));
}

void CMFCApplication1Dlg::EnableAllButtons()
{
    m_updateButton.EnableWindow(TRUE);
    m_exitButton.EnableWindow(TRUE);
    m_feedbackButton.EnableWindow(TRUE);
    m_reviewPrintButton.EnableWindow(TRUE);
}
