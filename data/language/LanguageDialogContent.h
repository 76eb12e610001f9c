#pragma once
// Dialog texts (keys "DIALOG_CONTENT_...") of the active language, from Dialog.xml.
#include "data/language/LanguageXmlTexts.h"
#include "runtime_utils/Singleton_template.h"

class LanguageDialogContent : public LanguageXmlTexts,
                              public Singleton_template<LanguageDialogContent> {
    friend class Singleton_template<LanguageDialogContent>;
    LanguageDialogContent() : LanguageXmlTexts("DIALOG_CONTENT") {}
};
