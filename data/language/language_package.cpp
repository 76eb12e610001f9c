#include "data/language/language_package.h"

#include "data/language/LanguageDialogContent.h"
#include "data/language/LanguagePromptMessage.h"
#include "platform/atomic_file.h"
#include "base/console_log.h"
#include "data/language/language_keyed_texts.h"
#include "data/language/product_language.h"
#include "platform/sys_path.h"
#include "data/language/utility_basic_control.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

language_package g_table[LANGUAGE_PACKAGE_MAX];

bool is_dir(const std::string& instrument_path) {
    struct stat st;
    return ::stat(osc::sys_path(instrument_path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

language_package* get_language_table() { return g_table; }

void scan_language_packages() {
    if (!is_dir(LANGUAGE_ROOT)) {
        std::fprintf(stderr, "cannot find language file: no folder %s\r\n", LANGUAGE_ROOT);
        return;
    }
    std::memset(g_table, 0, sizeof g_table);
    int next = 0;
    for (int n = 0; n < LANGUAGE_PACKAGE_MAX; ++n) {
        char dir[128];
        std::snprintf(dir, sizeof dir, "%s/LNG_%02d", LANGUAGE_ROOT, n);
        if (!is_dir(dir))
            continue;
        std::string name_file = osc::sys_path(std::string(dir) + "/name.txt");
        std::FILE* f = std::fopen(name_file.c_str(), "r");
        if (!f)
            continue;
        char buf[128] = {};
        bool got = std::fgets(buf, sizeof buf, f) != nullptr;
        std::fseek(f, 0, SEEK_END);
        long size = std::ftell(f);
        std::fclose(f);
        if (!got || size <= 1)
            continue;
        DEBUG_PRINT("buf = %s..strlen = %lu path = %s. path len = %d\r\n", buf,
                  static_cast<unsigned long>(std::strlen(buf)), dir,
                  static_cast<int>(std::strlen(dir)));
        if (product_language_hidden(buf) == 1)
            continue;
        g_table[next].valid = 1;
        std::memcpy(g_table[next].name, buf, sizeof buf);
        std::snprintf(g_table[next].path, sizeof g_table[next].path, "%s", dir);
        ++next;
    }
}

const char* current_language_path() {
    unsigned idx = utility_basic_control::instance().get_language();
    if (idx >= LANGUAGE_PACKAGE_MAX || !g_table[idx].valid)
        return "";
    return g_table[idx].path;
}

bool load_prompt_messages() {
    const char* pkg = current_language_path();
    std::string path = *pkg ? std::string(pkg) + "/PromptMessage.xml" : std::string();
    DEBUG_PRINT("prompt_path:%s\r\n", path.c_str());
    return LanguagePromptMessage::instance().load(path.empty() ? path : osc::sys_path(path));
}

bool load_dialog_content() {
    const char* pkg = current_language_path();
    std::string path = *pkg ? std::string(pkg) + "/Dialog.xml" : std::string();
    DEBUG_PRINT("dialog_path:%s\r\n", path.c_str());
    return LanguageDialogContent::instance().load(path.empty() ? path : osc::sys_path(path));
}

void record_active_language() {
    const std::string pkg = current_language_path();
    if (pkg.empty() || !is_dir(LANGUAGE_ROOT))
        return;
    const std::string text = pkg.substr(pkg.rfind('/') + 1) + "\n";
    const std::string host = osc::sys_path(ACTIVE_LANGUAGE_FILE);
    std::ostringstream held;
    if (std::ifstream f{host, std::ios::binary})
        held << f.rdbuf();
    if (held.str() == text)
        return;
    if (int err = write_file_atomic(host, text.data(), text.size()))
        std::fprintf(stderr, "cannot record the language for the upgrade program: %s\r\n", std::strerror(err));
}

void load_language_texts() {
    scan_language_packages();
    record_active_language();
    load_prompt_messages();
    load_dialog_content();
    const char* pkg = current_language_path();
    load_meassure_info(pkg);
    load_awg_texts(pkg);
    load_power_analysis_info(pkg);
}
