/*
 * Forces US English for the calling thread's resources.
 */
#include "Language.h"

#include "Framework.h"

void ApplyLanguageConfig()
{
    if (GetUserDefaultUILanguage() == 0)
        return;
    AfxSetThreadUILanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
}
