// The worker-thread procedures of the three jobs. Each takes the main
// dialog as its parameter.
#pragma once

#include <windows.h>

UINT UpgradeThreadProc(LPVOID dialog);
UINT ReviewPrintThreadProc(LPVOID dialog);
UINT FeedbackThreadProc(LPVOID dialog);
