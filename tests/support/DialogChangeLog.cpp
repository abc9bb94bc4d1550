/*
 * Records the visible changes to six controls of a dialog by replacing each control's window
 * procedure with Record, which appends an entry and then passes the message on to the procedure it
 * replaced. The constructor clears the shared log and installs Record, the destructor stops
 * logging and puts each original procedure back, and Note and Entries add to and copy the same
 * list under one mutex. Entry texts come from the change functions, so tests can build the entries
 * they expect with the same wording.
 */
#include "DialogChangeLog.h"

#include "WindowQueries.h"
#include "resource.h"

#include <commctrl.h>

#include <map>
#include <mutex>

namespace {

// One dialog is logged at a time; the procedure has no other way to the log.
std::mutex g_mutex;
std::vector<std::string> g_entries;
bool g_logging = false;
// Kept when the log ends, so that a message already on its way to a
// control still finds the control's own procedure.
std::map<HWND, WNDPROC> g_originals;

const int kWatchedIds[] = {IDC_STATUS, IDC_PROGRESS, IDOK, IDCANCEL, IDC_REVIEW_PRINT, IDC_FEEDBACK};

std::string ButtonName(int buttonId)
{
    switch (buttonId) {
    case IDOK:
        return "Update";
    case IDCANCEL:
        return "Exit";
    case IDC_REVIEW_PRINT:
        return "Review & Print";
    case IDC_FEEDBACK:
        return "Feedback";
    default:
        return "button " + std::to_string(buttonId);
    }
}

// The change a message to a watched control makes, or "" for any other.
std::string ChangeOf(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int id = GetDlgCtrlID(window);
    if (id == IDC_STATUS)
        return message == WM_SETTEXT ? change::Status(WideToUtf8(reinterpret_cast<const wchar_t*>(lParam))) : "";
    if (id == IDC_PROGRESS)
        return message == PBM_SETPOS ? change::Bar(static_cast<int>(wParam)) : "";
    if (message == WM_ENABLE)
        return wParam ? change::On(id) : change::Off(id);
    return "";
}

// The lock is released before the original procedure runs, because that procedure can send further
// messages to watched controls, which would re-enter Record and block on the non-recursive mutex.
LRESULT CALLBACK Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC original;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        original = g_originals.at(window);
        if (g_logging) {
            const std::string entry = ChangeOf(window, message, wParam, lParam);
            if (!entry.empty())
                g_entries.push_back(entry);
        }
    }
    return CallWindowProcW(original, window, message, wParam, lParam);
}

} // namespace

DialogChangeLog::DialogChangeLog(HWND dialog)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Entries of an earlier log are dropped before any control is watched.
        g_entries.clear();
        g_logging = true;
    }
    for (int id : kWatchedIds) {
        HWND control = GetDlgItem(dialog, id);
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            // The original is stored before Record is installed, so the first message Record
            // receives already finds its entry in the map.
            g_originals[control] = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
        }
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Record));
        m_watched.push_back(control);
    }
}

DialogChangeLog::~DialogChangeLog()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Logging stops before the procedures are restored, so messages handled while restoring
        // add nothing.
        g_logging = false;
    }
    for (HWND control : m_watched) {
        WNDPROC original;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            original = g_originals.at(control);
        }
        // A control already destroyed with its dialog is left alone.
        if (IsWindow(control))
            SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    }
}

void DialogChangeLog::Note(const std::string& entry)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_entries.push_back(entry);
}

std::vector<std::string> DialogChangeLog::Entries() const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_entries;
}

namespace change {

std::string Status(const std::string& text)
{
    return "status: " + text;
}

std::string Bar(int position)
{
    return "bar: " + std::to_string(position);
}

std::string On(int buttonId)
{
    return ButtonName(buttonId) + " on";
}

std::string Off(int buttonId)
{
    return ButtonName(buttonId) + " off";
}

std::string Box(const std::string& text)
{
    return "box: " + text;
}

} // namespace change
