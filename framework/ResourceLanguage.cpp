/*
 * Finds resources in the language last chosen for the calling thread, falling back to that
 * language's neutral sublanguage and then to the system's default lookup. Locking and string
 * loading build on this search.
 */
#include "ResourceLanguage.h"

namespace {

// 0 means no language has been chosen on this thread, so only the default lookup runs.
thread_local LANGID t_chosenLanguage = 0;

HRSRC FindInLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language)
{
    return FindResourceExW(module, type, name, language);
}

} // namespace

LANGID AfxSetThreadUILanguage(LANGID language)
{
    t_chosenLanguage = language;
    // Returns what SetThreadUILanguage returns; the choice is recorded even when that call fails.
    return SetThreadUILanguage(language);
}

HRSRC AfxFindResourceForThread(HMODULE module, LPCWSTR type, LPCWSTR name)
{
    const LANGID chosen = t_chosenLanguage;
    if (chosen != 0) {
        if (HRSRC found = FindInLanguage(module, type, name, chosen))
            return found;
        // E.g. German as used in Austria falls back to German with no sublanguage.
        const LANGID neutral = MAKELANGID(PRIMARYLANGID(chosen), SUBLANG_NEUTRAL);
        if (HRSRC found = FindInLanguage(module, type, name, neutral))
            return found;
    }
    // FindResourceW takes the name before the type, the reverse of FindResourceExW.
    return FindResourceW(module, name, type);
}

const void* AfxLockResourceForThread(HMODULE module, LPCWSTR type, LPCWSTR name, DWORD* size)
{
    HRSRC found = AfxFindResourceForThread(module, type, name);
    if (!found)
        return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded)
        return nullptr;
    if (size)
        *size = SizeofResource(module, found);
    return LockResource(loaded);
}

bool AfxLoadStringForThread(HMODULE module, UINT id, std::wstring& text)
{
    // Strings live in blocks of sixteen; each entry is a 16-bit length
    // followed by that many UTF-16 units, with no terminator.
    const UINT block = id / 16 + 1;
    DWORD size = 0;
    const auto* entry = static_cast<const WCHAR*>(
        AfxLockResourceForThread(module, AfxResourceTypeW(RT_STRING), MAKEINTRESOURCEW(block), &size));
    if (!entry)
        return false;
    const WCHAR* end = entry + size / sizeof(WCHAR);
    for (UINT index = 0; index < id % 16; ++index) {
        if (entry >= end)
            return false;
        // Each skip passes the length word and that many units; an empty slot costs one unit.
        entry += 1 + *entry;
    }
    // A zero length counts as missing, as does an entry that runs past the end of the resource.
    if (entry >= end || *entry == 0 || entry + 1 + *entry > end)
        return false;
    text.assign(entry + 1, *entry);
    return true;
}
