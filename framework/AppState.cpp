/*
 * Holds the process-wide application pointer set through AfxSetApp, and works out the application
 * name from the executable's path once, keeping it in a function-local static so every call
 * returns the same pointer.
 */
#include "AppState.h"

#include <string>

namespace {

CWinApp* g_app = nullptr;

std::string NameFromModule()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // GetModuleFileNameA returns MAX_PATH when the path was cut short, and 0 when it fails; either
    // way the name is left empty rather than truncated.
    std::string name(path, length < MAX_PATH ? length : 0);
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    // dot > 0 keeps a name that begins with its only dot whole, e.g. ".tool" stays ".tool".
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

} // namespace

CWinApp* AfxGetApp() { return g_app; }

void AfxSetApp(CWinApp* app) { g_app = app; }

const char* AfxGetAppName()
{
    static const std::string name = NameFromModule();
    return name.c_str();
}

HINSTANCE AfxGetResourceHandle() { return GetModuleHandleA(nullptr); }
