#include "LastError.h"

HRESULT HResultFromLastError()
{
    const DWORD error = GetLastError();
    if (error == ERROR_SUCCESS) {
        return E_FAIL;
    }
    // Codes with the top bit set (SetupAPI's own) pass through unchanged.
    return HRESULT_FROM_WIN32(error);
}
