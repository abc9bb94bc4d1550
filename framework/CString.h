// A multibyte (ANSI) string: the program handles all text as ANSI bytes.
#pragma once

#include <windows.h>

#include <string>

class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}
    CString(const char* text, int length) : m_text(text, length > 0 ? length : 0) {}

    // Loads text `id` in the calling thread's UI language, converted to the
    // thread's ANSI code page. A missing number leaves the string empty.
    BOOL LoadString(UINT id);

    // printf-style formatting; replaces the current content.
    void Format(const char* format, ...);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    const char* GetString() const { return m_text.c_str(); }
    operator const char*() const { return m_text.c_str(); }

    CString& operator+=(const CString& other) { m_text += other.m_text; return *this; }
    friend CString operator+(CString left, const CString& right) { return left += right; }
    friend bool operator==(const CString& left, const CString& right) { return left.m_text == right.m_text; }

private:
    std::string m_text;
};
