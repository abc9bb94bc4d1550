/*
 * Fills the ANSI text from UTF-16 string resources or from printf-style formatting; both clear the
 * old text first, so a failure leaves the string empty.
 */
#include "CString.h"

#include "AppState.h"
#include "ResourceLanguage.h"

#include <cstdarg>
#include <cstdio>

BOOL CString::LoadString(UINT id)
{
    m_text.clear();
    std::wstring wide;
    if (!AfxLoadStringForThread(AfxGetResourceHandle(), id, wide))
        return FALSE;
    const int wideLength = static_cast<int>(wide.size());
    // A first call with no buffer measures the converted length in bytes; the second writes into
    // the resized string. The explicit length means no NUL is converted or counted.
    const int bytes = WideCharToMultiByte(CP_THREAD_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return FALSE;
    m_text.resize(bytes);
    WideCharToMultiByte(CP_THREAD_ACP, 0, wide.data(), wideLength, &m_text[0], bytes, nullptr, nullptr);
    return TRUE;
}

void CString::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    va_copy(measuring, arguments);
    // vsnprintf consumes the argument list, so measuring uses a copy and the original stays fresh
    // for the real pass.
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    m_text.clear();
    if (length > 0) {
        // One extra byte for the terminator vsnprintf writes, dropped afterwards; e.g. "%d" with
        // 42 measures 2, writes 3, keeps 2.
        m_text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(&m_text[0], m_text.size(), format, arguments);
        m_text.resize(static_cast<size_t>(length));
    }
    va_end(arguments);
}
