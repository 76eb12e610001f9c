// libFuzzer entry: arbitrary bytes as one file of a language package, read by its reader as
// the first byte chooses: the menu texts (Menu.txt), the prompt and dialog texts (XML), or
// the keyed tables of the generator, the measurements and power analysis.
#include "data/language/LanguageXmlTexts.h"
#include "fuzz/fuzz_root.h"
#include "data/language/kel_language_win.h"
#include "data/language/language_keyed_texts.h"
#include "data/language/language_package.h"
#include "data/language/menu_text.h"

#include <cstring>

namespace {

constexpr const char* kPackage = "/run/media/mmcblk0p7/oscillograph/language/LNG_00";
language_package g_table[LANGUAGE_PACKAGE_MAX];
volatile std::size_t g_sink;

void touch(const char* s) {
    if (s)
        g_sink = g_sink + std::strlen(s);
}

} // namespace

// The package table stands in for the scan of the language folder: one package, the one
// the input is written into.
language_package* get_language_table() { return g_table; }
const char* current_language_path() { return kPackage; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::root();
    if (size < 1)
        return 0;
    static const char* const kFiles[] = {"Menu.txt", "PromptMessage.xml", "Dialog.xml", "AWG.txt",
                                         "MeasureParam.txt", "PowerAnalysis.txt"};
    const unsigned pick = data[0] % 6;
    const std::string host = fuzz::root().put(std::string(kPackage) + "/" + kFiles[pick], data + 1, size - 1);
    switch (pick) {
    case 0: {
        static const char* const kMenus[] = {"MAIN", "AWG", "A", ""};
        menu_text table;
        {
            std::lock_guard<std::mutex> g(menu_text_mtx);
            kel_language_win().load_menu_str(kMenus[(data[0] >> 3) & 3], &table);
            touch(table.title);
            for (const menu_row* r : table.rows) {
                touch(r->label);
                for (const char* item : r->items)
                    touch(item);
            }
            table.release();
        }
        break;
    }
    case 1:
    case 2: {
        LanguageXmlTexts texts(pick == 1 ? "PROMPT_MESSAGE" : "DIALOG_CONTENT");
        texts.load(host);
        for (const auto& kv : texts.pairs())
            touch(kv.second.c_str());
        touch(texts.get_text("MSG_OK").c_str());
        break;
    }
    case 3:
        load_awg_texts(kPackage);
        touch(get_awg_text("AWG_SINE"));
        break;
    case 4:
        load_meassure_info(kPackage);
        touch(get_measure_name("VPP"));
        touch(get_measure_tip("VPP"));
        break;
    default:
        load_power_analysis_info(kPackage);
        touch(get_power_analysis_name("PQ"));
        break;
    }
    return 0;
}
