#pragma once

#include "Framework.h"

// The application: prepares the framework and runs the main dialog.
class CMFCApplication1App : public CWinApp {
public:
    CMFCApplication1App();
    BOOL InitInstance() override;
};

extern CMFCApplication1App theApp;
