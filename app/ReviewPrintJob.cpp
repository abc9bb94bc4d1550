#include "Jobs.h"

#include "Language.h"

// The job's work with the tool is not written yet: it sets its language and ends.
UINT ReviewPrintThreadProc(LPVOID)
{
    ApplyLanguageConfig();
    return 0;
}
