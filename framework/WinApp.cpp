#include "WinApp.h"

#include "AppState.h"

#include <cstring>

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
    delete[] m_registryKeyCopy;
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
    delete[] m_registryKeyCopy;
    m_registryKeyCopy = new char[std::strlen(company) + 1];
    std::strcpy(m_registryKeyCopy, company);
    m_pszRegistryKey = m_registryKeyCopy;
    m_pszProfileName = m_pszAppName;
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
