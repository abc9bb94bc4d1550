// Reads the resources of a built program file as the system stores them:
// dialog templates, string tables, version blocks and icon groups.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct TemplateControl {
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    std::wstring className;     // empty when given as an atom
    WORD classAtom = 0;         // 0x80 button, 0x82 static, ...
    std::wstring text;          // empty when given as a resource number
    WORD textResource = 0;
};

struct DialogTemplateEx {
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring menu;
    std::wstring windowClass;
    std::wstring title;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::wstring typeface;
    std::vector<TemplateControl> controls;
};

// One node of a version block: key, value bytes and children.
struct VersionNode {
    std::wstring key;
    WORD type = 0;
    std::vector<uint8_t> value;
    std::vector<VersionNode> children;

    const VersionNode* Child(const std::wstring& name) const;
    std::wstring Text() const;  // the value as UTF-16 text, without its terminator
};

class ResourceReader {
public:
    explicit ResourceReader(const char* path);
    ~ResourceReader();
    ResourceReader(const ResourceReader&) = delete;
    ResourceReader& operator=(const ResourceReader&) = delete;

    bool Loaded() const { return m_module != nullptr; }

    // The raw bytes of one resource in one language; empty when missing.
    std::vector<uint8_t> Bytes(LPCWSTR type, LPCWSTR name, LANGID language) const;
    std::vector<LANGID> Languages(LPCWSTR type, LPCWSTR name) const;
    std::vector<std::wstring> Names(LPCWSTR type) const;  // "#n" for numbers

    bool Dialog(WORD id, LANGID language, DialogTemplateEx& dialog) const;
    bool String(UINT id, LANGID language, std::wstring& text) const;
    bool Version(LANGID language, VersionNode& root) const;

private:
    HMODULE m_module = nullptr;
};
