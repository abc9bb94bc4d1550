// A multibyte (ANSI) string: the program handles all text as ANSI bytes.
#pragma once

#include <windows.h>

#include <string>

class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}

    // Loads text `id` in the calling thread's UI language, converted to the
    // thread's ANSI code page. A missing number leaves the string empty.
    BOOL LoadString(UINT id);

    // Replaces the text with printf-style formatting; never cut short.
    void Format(const char* format, ...);

    CString& operator+=(const char* text)
    {
        m_text += text;
        return *this;
    }

    bool IsEmpty() const { return m_text.empty(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    const char* GetString() const { return m_text.c_str(); }
    operator const char*() const { return m_text.c_str(); }

private:
    std::string m_text;
};
