#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Order of lookup and of the JSON list.
constexpr const char* kGroupOrder[] = {
    "SPECIAL_CMD", ":ACQuire", ":AI",       ":HISTogram:", ":BODe",      ":CHANnel#", ":COUNter", ":CURSor:",
    ":BUS#",       ":DISPlay", ":DVM",      ":FACTory#",   ":SELF#",     ":FFT#",     ":FUNCtion", ":KEY",
    ":LA",         ":MANUfacture", ":MARKer", ":MATH#",    ":MEASure",   ":NAVigate", ":PF",       ":POWer",
    ":RECord",     ":SEARch",  ":STORage",  ":SYSTem",     ":TIMebase",  ":TANalysis", ":TRIGger", ":WAVeform",
};
constexpr size_t kGroupCount = sizeof kGroupOrder / sizeof kGroupOrder[0];
constexpr const char kFallback[] = "SPECIAL_CMD";

struct Group {
    size_t rank; // position in kGroupOrder; names outside it follow in registration order
    const char* name;
    const scpi_cmd_entry_t* table;
};

struct Registry {
    std::mutex mtx;
    std::vector<Group> groups;
};

Registry& registry() {
    static Registry r;
    return r;
}

size_t rank_of(const char* name) {
    for (size_t i = 0; i < kGroupCount; ++i)
        if (strcmp(kGroupOrder[i], name) == 0)
            return i;
    return kGroupCount;
}

} // namespace

int scpi_cmd_registry_add(scpi_cmd_group*, int slot, const char* name, const scpi_cmd_entry_t* table) {
    if (slot >= SCPI_REGISTRY_SLOTS || !name)
        return -1;
    if (slot > 0)
        return 0;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mtx);
    for (const Group& g : r.groups)
        if (strcmp(g.name, name) == 0)
            return -1;
    const Group g{rank_of(name), name, table};
    auto pos = r.groups.begin();
    while (pos != r.groups.end() && pos->rank <= g.rank)
        ++pos;
    r.groups.insert(pos, g);
    return 0;
}

const scpi_cmd_entry_t* scpi_cmd_registry_lookup(const char* header, size_t len, scpi_group_matcher_t matcher) {
    if (!header || len == 0 || !matcher)
        return nullptr;
    const Registry& r = registry();
    const scpi_cmd_entry_t* fallback = nullptr;
    for (const Group& g : r.groups) {
        if (matcher(g.name, header, len))
            return g.table;
        if (!fallback && strncmp(g.name, kFallback, sizeof kFallback - 1) == 0)
            fallback = g.table;
    }
    return fallback;
}

int scpi_cmd_registry_list_json(char* buf, size_t size) {
    if (!buf || size == 0)
        return 0;
    memset(buf, 0, size);
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mtx);
    size_t n = 0;
    if (size < 2)
        return 0;
    buf[n++] = '[';
    bool first = true;
    for (const Group& g : r.groups) {
        for (const scpi_cmd_entry_t* e = g.table; e && e->pattern; ++e) {
            const size_t pl = strlen(e->pattern);
            if (n + pl + 4 >= size)
                return 0;
            if (!first)
                buf[n++] = ',';
            buf[n++] = '"';
            memcpy(buf + n, e->pattern, pl);
            n += pl;
            buf[n++] = '"';
            first = false;
        }
    }
    buf[n++] = ']';
    return 1;
}

scpi_cmd_group::scpi_cmd_group(const char* group_name, const scpi_cmd_entry_t* table, int group_slot)
    : name(group_name), slot(group_slot) {
    scpi_cmd_registry_add(this, group_slot, group_name, table);
}
