#include "tests/ui/10_3_inch/awg/control/awg_control_rig.h"

#include "data/language/LanguagePromptMessage.h"
#include "data/language/PromptManager.h"

namespace awg_control_test {

kel_awg_set_contr& contr() {
    static kel_awg_set_contr* c = [] {
        awg_test::rig();  // the simulated generator on its node, the configuration up
        return kel_awg_set_contr::create();
    }();
    return *c;
}

const awg_channel_cells& cells(int ch) { return contr().model()->ch(ch); }

std::vector<std::string> prompts() {
    std::vector<std::string> out;
    PromptItem item;
    // pop_all leaves only the newest of each queue: enough for one operation's prompt.
    for (bool tip : {false, true})
        if (PromptManager::instance().pop_all(&item, tip))
            out.push_back(item.text);
    return out;
}

std::string text_of(const char* key) { return LanguagePromptMessage::instance().get_text(key); }

void fresh() {
    kel_awg_set_contr& c = contr();
    awg_test::fresh();
    for (int i = 0; c.model()->cell(i); ++i)
        c.model()->cell(i)->load_default(false);
    c.model()->copy_count()->set(0, false);
    c.awg_hw_sync();
    awg_test::drain();
    prompts();
}

std::vector<awg_test::Word> words_since(std::size_t from) {
    std::vector<awg_test::Word> all = awg_test::words();
    if (from >= all.size())
        return {};
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}

} // namespace awg_control_test
