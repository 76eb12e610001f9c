#include "scpi_registry_rows.h"

#include <cstring>

#include "plugins/scpi/parser/scpi_match.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"

std::string scpi_set_header(const std::string& pattern) {
    std::string h;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 3, "[?]") == 0)
            break;
        if (pattern[i] == '[') {
            const size_t close = pattern.find(']', i);
            i = close == std::string::npos ? pattern.size() : close;
            continue;
        }
        h += pattern[i] == '#' ? '1' : pattern[i];
    }
    return h;
}

std::vector<const scpi_cmd_entry_t*> scpi_registered_rows(std::vector<std::string>* lost) {
    static std::vector<char> json(1 << 17);
    std::vector<const scpi_cmd_entry_t*> rows;
    if (!scpi_cmd_registry_list_json(json.data(), json.size()))
        return rows;
    std::vector<std::string> patterns;
    for (const char* p = json.data(); (p = std::strchr(p, '"'));) {
        const char* end = std::strchr(p + 1, '"');
        patterns.emplace_back(p + 1, end);
        p = end + 1;
    }
    for (const std::string& pattern : patterns) {
        const std::string h = scpi_set_header(pattern);
        const scpi_cmd_entry_t* table = scpi_cmd_registry_lookup(h.c_str(), h.size(), scpi_group_match);
        const scpi_cmd_entry_t* found = nullptr;
        for (const scpi_cmd_entry_t* e = table; e && e->pattern && !found; ++e)
            if (pattern == e->pattern)
                found = e;
        if (!found) {
            if (lost)
                lost->push_back(pattern);
        } else if (rows.empty() || rows.back() != found) {
            rows.push_back(found);
        }
    }
    return rows;
}
