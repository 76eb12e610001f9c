#include "data/language/language_keyed_texts.h"

#include "data/sys_param/cell_text.h"
#include "base/console_log.h"
#include "data/language/language_text_line.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct KeyedText {
    std::string key;
    std::string name;
    std::string tip; // the text of two-field tables
};

std::vector<KeyedText> g_awg;
std::vector<KeyedText> g_measure;
std::vector<KeyedText> g_power;

// Opens pkg_path/file: -1 missing or empty, -2 cannot open. *path gets its instrument path.
int open_table(const char* pkg_path, const char* file, std::FILE** out, std::string* path) {
    if (!pkg_path || !*pkg_path)
        return -1;
    *path = std::string(pkg_path) + "/" + file;
    DEBUG_PRINT("File Path >>%s\r\n", path->c_str());
    std::string host = osc::sys_path(*path);
    unsigned size = get_file_size(host.c_str());
    if (size == 0) {
        if (FILE* f = std::fopen(host.c_str(), "r")) {
            std::fclose(f);
            ERROR_PRINT("File is empty: %s\r\n", path->c_str());
        }
        return -1;
    }
    DEBUG_PRINT("file size = %lu\r\n", static_cast<unsigned long>(size) * 2);
    *out = std::fopen(host.c_str(), "r");
    return *out ? 0 : -2;
}

// Reads the next line (at most 1023 bytes), without its line feed and comment, and counts
// it (a longer line, read in pieces, counts once).
struct LineReader {
    std::FILE* f;
    const std::string& path;
    unsigned number = 0;
    bool at_start = true;
    char where[160] = {};

    bool next(char (&line)[1024]) {
        if (!std::fgets(line, sizeof line, f))
            return false;
        if (at_start)
            ++number;
        std::size_t n = std::strlen(line);
        at_start = n > 0 && line[n - 1] == '\n';
        if (at_start)
            line[n - 1] = '\0';
        cut_comment(line);
        std::snprintf(where, sizeof where, " at line %u of %s", number, path.c_str());
        return true;
    }
};

int load_three(const char* pkg_path, const char* file, std::vector<KeyedText>* table, int max,
               const char* name_error, const char* overflow, const char* open_error) {
    table->clear();
    std::FILE* f = nullptr;
    std::string path;
    int r = open_table(pkg_path, file, &f, &path);
    if (r == -2 && open_error)
        ERROR_PRINT("%.*s: %s\r\n", static_cast<int>(std::strcspn(open_error, "\r\n")), open_error, path.c_str());
    if (r != 0)
        return r;
    char line[1024];
    LineReader lines{f, path};
    while (lines.next(line)) {
        KeyedText t;
        if (parse_three_fields(line, 128, name_error, &t.key, &t.name, &t.tip, lines.where) != 1)
            continue;
        if (static_cast<int>(table->size()) >= max) {
            std::printf("%s", overflow);
            break;
        }
        table->push_back(std::move(t));
    }
    std::fclose(f);
    return static_cast<int>(table->size());
}

const KeyedText* find(const std::vector<KeyedText>& table, const char* key) {
    if (!key)
        return nullptr;
    for (const auto& t : table)
        if (t.key == key)
            return &t;
    return nullptr;
}

} // namespace

int load_awg_texts(const char* pkg_path) {
    g_awg.clear();
    std::FILE* f = nullptr;
    std::string path;
    int r = open_table(pkg_path, "AWG.txt", &f, &path);
    if (r != 0)
        return r;
    char line[1024];
    LineReader lines{f, path};
    while (lines.next(line)) {
        KeyedText t;
        if (parse_param(line, &t.key, &t.tip, lines.where) != 1)
            continue;
        if (static_cast<int>(g_awg.size()) < AWG_TEXT_MAX)
            g_awg.push_back(std::move(t));
    }
    std::fclose(f);
    return static_cast<int>(g_awg.size());
}

int load_meassure_info(const char* pkg_path) {
    return load_three(pkg_path, "MeasureParam.txt", &g_measure, MEASURE_TEXT_MAX,
                      "size >= MEASSURE_PARAM_SIZE\r\n", "mso_text_meassure Overflow\r",
                      "Messure File Error!\r\n");
}

int load_power_analysis_info(const char* pkg_path) {
    return load_three(pkg_path, "PowerAnalysis.txt", &g_power, POWER_ANALYSIS_TEXT_MAX,
                      "size >= POWER_ANALYSIS_PARAM_SIZE\r\n", "power_analysis_language Overflow\r",
                      nullptr);
}

const char* get_awg_text(const char* key) {
    const KeyedText* t = find(g_awg, key);
    return t ? t->tip.c_str() : "awg.txt error";
}

const char* get_measure_name(const char* key) {
    const KeyedText* t = find(g_measure, key);
    return t ? t->name.c_str() : "NULL";
}

const char* get_measure_tip(const char* key) {
    const KeyedText* t = find(g_measure, key);
    return t ? t->tip.c_str() : "NULL";
}

const char* get_power_analysis_name(const char* key) {
    const KeyedText* t = find(g_power, key);
    return t ? t->name.c_str() : nullptr;
}

const char* get_power_analysis_tip(const char* key) {
    const KeyedText* t = find(g_power, key);
    return t ? t->tip.c_str() : nullptr;
}
