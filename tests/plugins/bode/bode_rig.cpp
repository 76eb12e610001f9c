#include "tests/plugins/bode/bode_rig.h"

#include "data/sys_param/DataCellBase.h"
#include "data/language/LanguageDialogContent.h"
#include "data/language/LanguagePromptMessage.h"
#include "data/language/PromptManager.h"
#include "data/language/language_package.h"
#include "platform/sys_path.h"
#include "tests/support/temp_root.h"
#include "plugins/libHaru/usr_pdf.h"

#include <cstring>
#include <filesystem>

namespace bode_test {

namespace {
osc::test::TempRoot& root() {
    static osc::test::TempRoot* r = [] {
        auto* t = new osc::test::TempRoot();
        std::filesystem::create_directories(t->host("/run/media/mmcblk0p8/storage"));
        std::filesystem::create_directories(t->host("/mnt"));
        // The English package installed, for the prompts and the report's labels.
        const std::string lng = t->host(std::string(LANGUAGE_ROOT) + "/LNG_00");
        std::filesystem::create_directories(lng);
        std::filesystem::copy(BODE_TEST_ASSETS, lng, std::filesystem::copy_options::recursive);
        // The report's font, as the runtime root provides it.
        const std::string font = t->host(usr_pdf::kFontPath);
        std::filesystem::create_directories(std::filesystem::path(font).parent_path());
        std::filesystem::copy_file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", font);
        return t;
    }();
    return *r;
}
} // namespace

bode_control& bode() {
    static bode_control* b = [] {
        root();
        scan_language_packages();
        load_language_texts();
        bode_controller_init();
        return bode_control::instance();
    }();
    return *b;
}

void fresh() {
    bode_control& b = bode();
    // Other rigs of the program (the generator's) may have put their own root in place.
    osc::set_sys_root(root().path());
    for (DataCellBase* c : DataCellBase::registered())
        if (!std::strncmp(c->name(), "bode_", 5))
            c->load_default(false);
    for (int i = 0; i < bode_control::kMaxPoints; ++i)
        *b.point(i) = bode_point{};
    last_prompt();
}

std::string last_prompt() {
    std::string out;
    PromptItem item;
    for (bool tip : {false, true})
        if (PromptManager::instance().pop_all(&item, tip))
            out = item.text;
    return out;
}

std::string prompt_text(int id) { return LanguagePromptMessage::instance().get_text(prompt_message_key(id)); }

std::string host(const std::string& instrument_path) { return root().host(instrument_path); }

} // namespace bode_test
