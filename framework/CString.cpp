#include "CString.h"

#include "AppState.h"
#include "ResourceLanguage.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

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

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        m_text.clear();
    } else {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        m_text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
}
