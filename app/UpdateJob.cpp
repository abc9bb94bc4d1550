#include "Jobs.h"

#include "Language.h"

// The job's work with the tool is not written yet: it sets its language and ends.
UINT UpgradeThreadProc(LPVOID)
{
    ApplyLanguageConfig();
    return 0;
}
