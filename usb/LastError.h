// Windows error codes become HRESULTs here and nowhere else.
#pragma once

#include <windows.h>

// The calling thread's last error as an HRESULT (HRESULT_FROM_WIN32). A
// failing call that left no error code still gives a failure, E_FAIL, so
// that it can never read as success.
HRESULT HResultFromLastError();
