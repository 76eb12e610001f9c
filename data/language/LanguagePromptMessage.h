#pragma once
// Prompt-message texts (keys "MSG_...") of the active language, from PromptMessage.xml.
#include "data/language/LanguageXmlTexts.h"
#include "runtime_utils/Singleton_template.h"

class LanguagePromptMessage : public LanguageXmlTexts,
                              public Singleton_template<LanguagePromptMessage> {
    friend class Singleton_template<LanguagePromptMessage>;
    LanguagePromptMessage() : LanguageXmlTexts("PROMPT_MESSAGE") {}
};
