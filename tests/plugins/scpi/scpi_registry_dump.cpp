// Prints the command rows the program registers at start, one JSON object a line: the pattern,
// whether the typed dispatcher reads its parameters (and whether it takes choices, numbers or
// both), what each of its first four parameters measures, and its choices by name and value.
// The first line lists the unit table (name, unit code, multiplier to the base unit). The
// command-order checker draws its rules from this list, so a row added later is sent too.
#include <cstdio>
#include <string>
#include <vector>

#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_all.h"
#include "scpi_registry_rows.h"

namespace {

std::string quoted(const char* s) {
    std::string out = "\"";
    for (; s && *s; ++s) {
        if (*s == '"' || *s == '\\')
            out += '\\';
        out += *s;
    }
    return out + "\"";
}

} // namespace

int main() {
    scpi_cmd_register_all_groups();
    std::string units = "{\"units\":[";
    for (const scpi_unit_row_t* u = scpi_units; u->name; ++u) {
        char mult[32];
        std::snprintf(mult, sizeof mult, "%.17g", u->multiplier);
        units += (u == scpi_units ? "[" : ",[") + quoted(u->name) + "," + std::to_string(u->unit) + "," + mult + "]";
    }
    std::puts((units + "]}").c_str());
    std::vector<std::string> lost;
    const std::vector<const scpi_cmd_entry_t*> rows = scpi_registered_rows(&lost);
    for (const std::string& p : lost)
        std::fprintf(stderr, "listed but not found again: %s\n", p.c_str());
    for (const scpi_cmd_entry_t* e : rows) {
        std::string line = "{\"pattern\":" + quoted(e->pattern);
        line += ",\"typed\":";
        line += e->callback == scpi_dispatch && e->handler ? "true" : "false";
        line += ",\"choice\":";
        line += (e->flags & SCPI_FLAG_CHOICE) ? "true" : "false";
        line += ",\"value\":";
        line += (e->flags & SCPI_FLAG_VALUE) ? "true" : "false";
        line += ",\"quantities\":[";
        for (int i = 0; i < 4; ++i)
            line += (i ? "," : "") + std::to_string(scpi_quantity_of(e->quantity, i));
        line += "],\"choices\":[";
        for (uint32_t i = 0; e->choices && i < e->choice_count; ++i)
            line += (i ? ",[" : "[") + quoted(e->choices[i].name) + "," + std::to_string(e->choices[i].value) + "]";
        line += "]}";
        std::puts(line.c_str());
    }
    return rows.empty() || !lost.empty() ? 1 : 0;
}
