// Our own thin application framework over the plain Win32 API.
#pragma once

#include "AppState.h"
#include "CString.h"
#include "Dialog.h"
#include "File.h"
#include "ResourceLanguage.h"
#include "Thread.h"
#include "WinApp.h"
#include "Wnd.h"

#include <commctrl.h>
