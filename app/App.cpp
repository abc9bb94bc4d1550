/*
 * Sets up the common controls, framework, visual manager and registry key, applies the UI
 * language, then runs the main dialog modally as the program's whole life. When the dialog closes,
 * the program ends.
 */
#include "App.h"

#include "Language.h"
#include "MainDialog.h"

#include <new>

namespace {
// "应用程序向导生成的本地应用程序" in code page 936.
const char kRegistryKey[] =
    "\xD3\xA6\xD3\xC3\xB3\xCC\xD0\xF2\xCF\xF2\xB5\xBC\xC9\xFA\xB3\xC9\xB5\xC4\xB1\xBE\xB5\xD8\xD3\xA6\xD3\xC3\xB3\xCC\xD0\xF2";
}

CMFCApplication1App theApp;

CMFCApplication1App::CMFCApplication1App()
{
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

BOOL CMFCApplication1App::InitInstance()
{
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof(controls);
    // ICC_WIN95_CLASSES registers the common control classes, the progress bar among them, before
    // any dialog is created.
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CWinApp::InitInstance();
    AfxEnableControlContainer();

    // Allocated with nothrow, so it may be null; deleting null after the dialog is harmless.
    CShellManager* shellManager = new (std::nothrow) CShellManager;
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
    SetRegistryKey(kRegistryKey);

    ApplyLanguageConfig();

    CMFCApplication1Dlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();

    delete shellManager;
    // FALSE ends the application here instead of entering the framework's message loop.
    return FALSE;
}
