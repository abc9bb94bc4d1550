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

    bool IsEmpty() const { return m_text.empty(); }
    const char* GetString() const { return m_text.c_str(); }
    operator const char*() const { return m_text.c_str(); }

private:
    std::string m_text;
};
