// Keeps the jobs off the tool while another job uses it.
#pragma once

#include <windows.h>

class CMFCApplication1Dlg;

// Runs `job` on the dialog as a job thread's whole work, once no other job
// is using the tool: a job started meanwhile waits its turn and then runs
// in full. A job whose window was closed while it waited does not run.
// Gives the thread's exit code, which nothing reads: 0.
UINT RunInToolTurn(LPVOID dialog, void (*job)(CMFCApplication1Dlg& dialog));
