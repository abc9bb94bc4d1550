/*
 * Keeps the one application object and the start-up switches in process-wide state. The
 * constructor registers the object through AfxSetApp. The destructor clears the registration only
 * while it still points at this object, so a later instance is not unset. The control-container
 * and visual-manager choices are only stored and read back.
 */
#include "WinApp.h"

#include "AppState.h"

namespace {
bool g_controlContainerEnabled = false;
const CRuntimeClass* g_visualManagerClass = RUNTIME_CLASS(CMFCVisualManager);
}

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName ? appName : AfxGetAppName())
{
    AfxSetApp(this);
}

CWinApp::~CWinApp()
{
    if (AfxGetApp() == this)
        AfxSetApp(nullptr);
}

BOOL CWinApp::InitInstance()
{
    if (m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_SUPPORT_RESTART)
        RegisterApplicationRestart(L"", 0);
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

void CWinApp::SetRegistryKey(const char* company)
{
    m_registryKey = company;
    // The pointer aims into m_registryKey's buffer, so it stays valid until the next call or the
    // end of the object.
    m_pszRegistryKey = m_registryKey.c_str();
}

void AfxEnableControlContainer(COccManager*)
{
    g_controlContainerEnabled = true;
}

bool AfxControlContainerEnabled()
{
    return g_controlContainerEnabled;
}

const CRuntimeClass CMFCVisualManager::classInfo = { "CMFCVisualManager" };
const CRuntimeClass CMFCVisualManagerWindows::classInfo = { "CMFCVisualManagerWindows" };

void CMFCVisualManager::SetDefaultManager(const CRuntimeClass* managerClass)
{
    g_visualManagerClass = managerClass;
}

const CRuntimeClass* CMFCVisualManager::GetDefaultManagerClass()
{
    return g_visualManagerClass;
}
