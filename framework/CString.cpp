#include "CString.h"

#include "AppState.h"
#include "ResourceLanguage.h"


BOOL CString::LoadString(UINT id)
{
    m_text.clear();
    std::wstring wide;
    if (!AfxLoadStringForThread(AfxGetResourceHandle(), id, wide))
        return FALSE;
    const int wideLength = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_THREAD_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return FALSE;
    m_text.resize(bytes);
    WideCharToMultiByte(CP_THREAD_ACP, 0, wide.data(), wideLength, &m_text[0], bytes, nullptr, nullptr);
    return TRUE;
}
