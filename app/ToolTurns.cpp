#include "ToolTurns.h"

#include "MainDialog.h"

#include <mutex>

namespace {
std::mutex g_tool;
}

UINT RunInToolTurn(LPVOID parameter, void (*job)(CMFCApplication1Dlg& dialog))
{
    auto* dialog = static_cast<CMFCApplication1Dlg*>(parameter);
    const std::lock_guard<std::mutex> turn(g_tool);
    if (IsWindow(dialog->m_hWnd))
        job(*dialog);
    return 0;
}
