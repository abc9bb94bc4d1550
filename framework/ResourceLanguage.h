// Finds resources in the UI language that the calling thread chose through
// AfxSetThreadUILanguage. Windows picks resources by the thread's UI
// language; Wine ignores SetThreadUILanguage and picks by the user's
// language, so the layer looks the language up itself. On Windows the
// outcome is the same.
#pragma once

#include <windows.h>

#include <string>

// A predefined resource type (RT_DIALOG, RT_STRING, ...) in its wide form.
inline LPCWSTR AfxResourceTypeW(LPCSTR type) { return reinterpret_cast<LPCWSTR>(type); }

// Sets the calling thread's UI language and remembers it for resource lookup.
LANGID AfxSetThreadUILanguage(LANGID language);

// Finds a resource for the calling thread: its chosen language, then that
// language's neutral form, then whatever the system picks.
HRSRC AfxFindResourceForThread(HMODULE module, LPCWSTR type, LPCWSTR name);

// Pointer to the found resource's bytes, or nullptr; `size` receives its size.
const void* AfxLockResourceForThread(HMODULE module, LPCWSTR type, LPCWSTR name, DWORD* size);

// String `id` of the string table in the thread's language, as UTF-16.
// Returns false when the number is not in the table.
bool AfxLoadStringForThread(HMODULE module, UINT id, std::wstring& text);
