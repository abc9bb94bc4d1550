#pragma once

#include "Framework.h"

// The About box: the program's name, version and icon.
class CAboutDlg : public CDialogEx {
public:
    CAboutDlg();
};
