// The application object and the framework's start-up services.
#pragma once

#include "Wnd.h"

#include <string>

// Restart support only: no recovery, no autosave.
constexpr DWORD AFX_RESTART_MANAGER_SUPPORT_RESTART = 0x01;

class CWinApp : public CCmdTarget {
public:
    // A null name takes the executable's file name without its extension.
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    // Registers the process for restart when the restart flag asks for it.
    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // Names the registry key under which the settings would live; nothing
    // is read or written there.
    void SetRegistryKey(const char* company);

    const char* m_pszAppName;
    const char* m_pszRegistryKey = nullptr;
    DWORD m_dwRestartManagerSupportFlags = 0;
    CWnd* m_pMainWnd = nullptr;

private:
    std::string m_registryKey;
};

// Hosting of ActiveX controls in dialogs. No template of this program holds
// one, so enabling it only records the choice.
class COccManager;
void AfxEnableControlContainer(COccManager* manager = nullptr);
bool AfxControlContainerEnabled();

// Shell controls support; none of this program's templates hold one.
class CShellManager {};

// The class information that lets the framework create a visual manager by name.
struct CRuntimeClass {
    const char* m_lpszClassName;
};
#define RUNTIME_CLASS(className) (&className::classInfo)

// Chooses how framework-drawn parts look; the plain Win32 controls of this
// program draw themselves, so the choice is only recorded.
class CMFCVisualManager {
public:
    static const CRuntimeClass classInfo;
    static void SetDefaultManager(const CRuntimeClass* managerClass);
    static const CRuntimeClass* GetDefaultManagerClass();
};

class CMFCVisualManagerWindows : public CMFCVisualManager {
public:
    static const CRuntimeClass classInfo;
};
