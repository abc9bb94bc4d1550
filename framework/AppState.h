// Process-wide facts of the framework: the application object, its name and
// the module that holds the resources.
#pragma once

#include <windows.h>

class CWinApp;

CWinApp* AfxGetApp();
void AfxSetApp(CWinApp* app);

// The application's name: the executable's file name without its extension.
const char* AfxGetAppName();

HINSTANCE AfxGetResourceHandle();
