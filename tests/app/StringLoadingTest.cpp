/*
 * Checks that a thread set to US English, 0x0409, loads a string's English text.
 */
#include "Framework.h"
#include "resource.h"

#include <gtest/gtest.h>

TEST(StringLoading, EnglishThreadLoadsEnglishTexts)
{
    AfxSetThreadUILanguage(0x0409);
    CString text;
    ASSERT_TRUE(text.LoadString(IDS_CONNECT_FAILED));
    EXPECT_STREQ("Failed to connect the tool!", text);
}
