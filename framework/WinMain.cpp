// The framework's main routine. The application object was constructed
// during run-time start-up. This layer has no message loop of its own: the
// application runs its window modally inside InitInstance, and the program
// ends when InitInstance returns.
#include "AppState.h"
#include "WinApp.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    app->InitInstance();
    return app->ExitInstance();
}
