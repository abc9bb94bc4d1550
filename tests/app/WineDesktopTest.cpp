// The tests are written for windows on Wine's own desktop, which the test
// script's prefix names: Wine draws their frames, and a program with a
// window starts without waiting. Run without it, they would still pass,
// only slowly and on windows without frames; this test would not.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

// A text value of the user's settings, or "" when there is none.
std::wstring UserSetting(const wchar_t* key, const wchar_t* name)
{
    wchar_t value[64] = {};
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"";
    return value;
}

TEST(WineDesktop, ProgramsSeeTheScreenOfTheDesktopThePrefixNames)
{
    const std::wstring desktop = UserSetting(L"Software\\Wine\\Explorer", L"Desktop");
    ASSERT_FALSE(desktop.empty()) << "the prefix names no desktop";
    const std::wstring size = UserSetting(L"Software\\Wine\\Explorer\\Desktops", desktop.c_str());
    int width = 0;
    int height = 0;
    ASSERT_EQ(2, std::swscanf(size.c_str(), L"%dx%d", &width, &height)) << "the desktop has no size";
    // Without the desktop a program sees the X screen, which the test
    // script makes another size.
    EXPECT_EQ(width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(height, GetSystemMetrics(SM_CYSCREEN));
}

} // namespace
