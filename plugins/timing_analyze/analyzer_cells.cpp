#include "plugins/timing_analyze/analyzer_cells.h"
#include "platform/checked_read.h"
#include "platform/atomic_file.h"
#include "platform/command_policy.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

bool text_default(DataCellBase* cell, char* buf) {
    std::memset(buf, 0, cell->size());
    const std::string n = cell->name();
    const char* t = n.size() >= 10 && n.compare(n.size() - 10, 10, "param_name") == 0 ? "analysis-param1" : "Local";
    std::strncpy(buf, t, cell->size() - 1);
    return true;
}

DataCellIO<char>* text_cell(const std::string& name, char* buf) {
    auto* c = newDataCellArray<char>(CELL_STORE_FILE, name.c_str(), AnalyzerTexts::kText, buf,
                                     accept_any<char>, text_default);
    text_default(c, buf);
    return c;
}

bool rest_is_blank(const char* end) {
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    return *end == '\0';
}

} // namespace

AnalyzerTexts::AnalyzerTexts(const char* prefix) {
    const std::string p = prefix;
    path = text_cell(p + "param_path", path_text);
    name = text_cell(p + "param_name", name_text);
    load_name = text_cell(p + "param_load_name", load_text);
}

bool ana_text_get(const char* src, char* dest) {
    if (!dest)
        return false;
    std::memcpy(dest, src, AnalyzerTexts::kText);
    return true;
}

bool ana_text_set(DataCellIO<char>* cell, const char* text, bool notify) {
    return text && cell->set(const_cast<char*>(text), static_cast<std::uint32_t>(std::strlen(text)), notify);
}

int save_param_file(const char* path, const char* title, const std::vector<ParamFileRow>& rows) {
    if (!path)
        return -1;
    osc::StagedFile out(path);
    std::FILE* f = out.file();
    if (!f)
        return -1;
    bool ok = std::fprintf(f, "%s\nParam,Value,Unit,\n", title) > 0;
    for (const ParamFileRow& r : rows) {
        if (!ok)
            break;
        const double v = r.get();
        if (r.kind == ParamFileRow::Nanoseconds)
            ok = std::fprintf(f, "%s,%d,%s,\n", r.key, static_cast<int>(std::lround(v * 1e9)), r.unit) > 0;
        else if (r.kind == ParamFileRow::Percent)
            ok = std::fprintf(f, "%s,%f,%s,\n", r.key, v, r.unit) > 0;
        else if (r.kind == ParamFileRow::Integer)
            ok = std::fprintf(f, "%s,%lld,%s,\n", r.key, static_cast<long long>(v), r.unit) > 0;
        else
            ok = std::fprintf(f, "%s,%.9lf,%s,\n", r.key, v, r.unit) > 0;
    }
    return ok && out.commit() == 0 ? 0 : -1;
}

int load_param_file(const char* path, const std::vector<ParamFileRow>& rows) {
    // Only a regular file: a folder or a FIFO of that name (one would hold the reader for good)
    // holds no settings.
    if (!path || check_regular_file(path, SIZE_MAX) != FileCheck::ok)
        return -1;
    std::FILE* f = std::fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        const char* comma = std::strchr(line, ',');
        if (!comma || comma == line || comma - line > 127)
            continue;
        const std::string key(line, static_cast<std::size_t>(comma - line));
        std::string value(comma + 1, std::strcspn(comma + 1, ",\r\n"));
        if (value.size() > 127)
            value.resize(127);
        if (value.empty())
            continue;
        for (const ParamFileRow& r : rows) {
            if (key != r.key)
                continue;
            char* end = nullptr;
            errno = 0;
            if (r.kind == ParamFileRow::Value || r.kind == ParamFileRow::Percent) {
                const double v = std::strtod(value.c_str(), &end);
                if (end != value.c_str() && rest_is_blank(end) && std::isfinite(v))
                    r.set(v);
            } else {
                const long long v = std::strtoll(value.c_str(), &end, 10);
                if (end != value.c_str() && !errno && rest_is_blank(end))
                    r.set(r.kind == ParamFileRow::Nanoseconds ? static_cast<double>(v) / 1e9
                                                              : static_cast<double>(v));
            }
            break;
        }
    }
    std::fclose(f);
    return 0;
}

std::vector<stAnalyzeResultItem> blank_rows(const std::vector<const char*>& names) {
    std::vector<stAnalyzeResultItem> rows;
    for (std::size_t i = 0; i < names.size(); ++i)
        rows.push_back({std::to_string(i + 1), names[i], "---", "---", "---", "---", "---", "---"});
    return rows;
}
