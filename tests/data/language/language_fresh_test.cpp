// Lookups before any language package was loaded.
#include "data/language/LanguageDialogContent.h"
#include "data/language/LanguagePromptMessage.h"
#include "data/language/dialog_content.h"

#include <gtest/gtest.h>

TEST(LanguageBeforeLoad, EveryLookupIsABlank) {
    EXPECT_EQ(LanguagePromptMessage::instance().get_text("MSG_WARNING_DISABLE"), " ");
    EXPECT_EQ(LanguageDialogContent::instance().get_text("DIALOG_CONTENT_OK"), " ");
    EXPECT_EQ(get_dialog_content(46), " ");
    EXPECT_EQ(get_dialog_content(86), "dialog_err");
}
