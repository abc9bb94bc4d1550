/*
 * Reads real windows for the tests: UTF-16 and UTF-8 conversion, a window's text and class name, a
 * polling wait, and lists of visible dialog windows and child controls. WindowTextUtf8 feeds
 * WideToUtf8, and both dialog searches filter by ClassNameOf. Each enumeration passes its result
 * vector to a captureless callback through the LPARAM.
 */
#include "WindowQueries.h"

std::string WideToUtf8(const std::wstring& text)
{
    const int length = static_cast<int>(text.size());
    // With an explicit length, the first call only measures and counts no terminating NUL, so the
    // result holds just the converted bytes; an empty input gives 0 and an empty string.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, &result[0], bytes, nullptr, nullptr);
    return result;
}

std::wstring Utf8ToWide(const std::string& text)
{
    const int length = static_cast<int>(text.size());
    // The same measure-then-fill pattern as WideToUtf8, counting UTF-16 units.
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring result(units, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, &result[0], units);
    return result;
}

std::string WindowTextUtf8(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    // One extra unit holds the terminator GetWindowTextW writes; the resize to the copied count
    // drops it, along with any slack if the text shrank between the two calls.
    std::wstring text(length + 1, L'\0');
    const int copied = GetWindowTextW(window, &text[0], length + 1);
    text.resize(copied);
    return WideToUtf8(text);
}

std::string ClassNameOf(HWND window)
{
    // Zero-filled, so a failed lookup gives an empty string; longer names are cut to 255
    // characters.
    char name[256] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        // Unsigned subtraction stays right across a GetTickCount wrap. The condition is checked
        // first, so one that already holds returns true even with a limit of 0.
        if (GetTickCount() - start > limitMs)
            return false;
        Sleep(10);
    }
    return true;
}

std::vector<HWND> DialogWindowsOfThread(DWORD threadId)
{
    std::vector<HWND> found;
    EnumThreadWindows(
        threadId,
        [](HWND window, LPARAM list) -> BOOL {
            if (IsWindowVisible(window) && ClassNameOf(window) == "#32770")
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<HWND> DialogWindowsOwnedBy(HWND owner)
{
    struct Search {
        HWND owner;
        std::vector<HWND> found;
    } search{owner, {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* search = reinterpret_cast<Search*>(parameter);
            if (GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window) &&
                ClassNameOf(window) == "#32770")
                search->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> ChildrenInOrder(HWND parent)
{
    std::vector<HWND> children;
    // Direct children only, from the top of the z-order down.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}
