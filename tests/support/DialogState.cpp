/*
 * Reads the main dialog's status text, bar position and the enabled flag of four buttons into a
 * DialogState, and compares and prints such states for gtest assertions.
 */
#include "DialogState.h"

#include "WindowQueries.h"
#include "resource.h"

#include <commctrl.h>

#include <tuple>

bool DialogState::operator==(const DialogState& other) const
{
    // Two states are equal only when all six fields match.
    return std::tie(status, bar, update, exit, reviewPrint, feedback) ==
           std::tie(other.status, other.bar, other.update, other.exit, other.reviewPrint, other.feedback);
}

// Names only the enabled buttons, so a state with Update and Exit on prints as enabled: Update
// Exit.
void PrintTo(const DialogState& state, std::ostream* out)
{
    *out << "{\"" << state.status << "\", bar " << state.bar << ", enabled:" << (state.update ? " Update" : "")
         << (state.exit ? " Exit" : "") << (state.reviewPrint ? " Review" : "") << (state.feedback ? " Feedback" : "")
         << "}";
}

DialogState StateOf(HWND dialog)
{
    DialogState state;
    state.status = WindowTextUtf8(GetDlgItem(dialog, IDC_STATUS));
    state.bar = static_cast<int>(SendMessageW(GetDlgItem(dialog, IDC_PROGRESS), PBM_GETPOS, 0, 0));
    // Comparing with FALSE turns any nonzero BOOL into true.
    state.update = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    state.exit = IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)) != FALSE;
    state.reviewPrint = IsWindowEnabled(GetDlgItem(dialog, IDC_REVIEW_PRINT)) != FALSE;
    state.feedback = IsWindowEnabled(GetDlgItem(dialog, IDC_FEEDBACK)) != FALSE;
    return state;
}

DialogState AllEnabled(const std::string& status, int bar)
{
    return {status, bar, true, true, true, true};
}
