// Reading windows as a user sees them: texts, classes, states.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The window's text as UTF-8.
std::string WindowTextUtf8(HWND window);
std::string ClassNameOf(HWND window);
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

// Waits until `condition` holds, polling; gives up after `limitMs`
// (a guard against a hang, not a measurement: with many test programs at
// once, Wine's one server can keep a process waiting for seconds).
bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs = 30000);

// Visible dialog-manager windows (class "#32770") of one thread.
std::vector<HWND> DialogWindowsOfThread(DWORD threadId);

// Visible dialog-manager windows owned by a window, of any thread.
std::vector<HWND> DialogWindowsOwnedBy(HWND owner);

// The child controls of a window in z-order, which is the template order.
std::vector<HWND> ChildrenInOrder(HWND parent);
