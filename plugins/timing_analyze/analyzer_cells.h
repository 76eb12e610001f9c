#pragma once
// Building blocks of the bus analyzers' settings: scalar cells from an X-list
// X(name, type, default, min, max), the text cells of the parameter windows, and the
// parameter file ("<Bus> Params" CSV: a title line, "Param,Value,Unit," and one
// "key,value,unit," row per limit).
#include "data/sys_param/DataCellIO.h"
#include "plugins/timing_analyze/TimingAnalyzer.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

class kel_obj;

#define ANA_CELL_MEMBER(n, T, d, lo, hi)                                                         \
    DataCellIO<T>* n = nullptr;                                                                  \
    T n##_value{};
#define ANA_CELL_MAKE(prefix, n, T, d, lo, hi)                                                   \
    cells.n = newDataCellIO<T>(CELL_STORE_FILE, prefix #n, &cells.n##_value, static_cast<T>(d), \
                         static_cast<T>(lo), static_cast<T>(hi), clamp_to_limits<T>);            \
    cells.n##_value = static_cast<T>(d);
#define ANA_ACCESSORS(n, T, d, lo, hi)                                                           \
    T get_##n() const { return cells.n->get(); }                                                 \
    bool set_##n(T v, bool notify) { return cells.n->set(v, notify); }                           \
    int bind_##n(kel_obj* obj) { return cells.n->bind(obj); }                                    \
    int unbind_##n(kel_obj* obj) { return cells.n->unbind(obj); }

// The three text cells of the parameter windows (folder, export name, import name).
struct AnalyzerTexts {
    static constexpr unsigned kText = 255;
    explicit AnalyzerTexts(const char* prefix);
    DataCellIO<char>* path = nullptr;
    DataCellIO<char>* name = nullptr;
    DataCellIO<char>* load_name = nullptr;
    char path_text[kText] = {};
    char name_text[kText] = {};
    char load_text[kText] = {};
};

#define ANA_TEXT_ACCESSORS(one, cell, buf)                                                       \
    bool get_##one(char* dest) const { return ana_text_get(texts.buf, dest); }                   \
    bool set_##one(const char* t, bool notify) { return ana_text_set(texts.cell, t, notify); }  \
    int bind_##one(kel_obj* obj) { return texts.cell->bind(obj); }                               \
    int unbind_##one(kel_obj* obj) { return texts.cell->unbind(obj); }
#define ANA_ALL_TEXT_ACCESSORS                                                                   \
    ANA_TEXT_ACCESSORS(param_path, path, path_text)                                              \
    ANA_TEXT_ACCESSORS(param_name, name, name_text)                                              \
    ANA_TEXT_ACCESSORS(param_load_name, load_name, load_text)

bool ana_text_get(const char* src, char* dest);
bool ana_text_set(DataCellIO<char>* cell, const char* text, bool notify);

struct ParamFileRow {
    enum Kind { Value, Nanoseconds, Integer, Percent };
    const char* key;
    Kind kind;
    const char* unit;
    std::function<double()> get;
    std::function<void(double)> set;
};

// 0, or -1 when the file cannot be opened or written completely.
int save_param_file(const char* path, const char* title, const std::vector<ParamFileRow>& rows);
// 0, or -1 when the file cannot be opened; unknown or unparsable rows are skipped.
int load_param_file(const char* path, const std::vector<ParamFileRow>& rows);

// A result table whose rows judge nothing: index and name, "---" elsewhere.
std::vector<stAnalyzeResultItem> blank_rows(const std::vector<const char*>& names);
