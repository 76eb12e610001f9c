// The ":SYSTem" table: the error queue of the session, read oldest first or emptied.
#include "scpi_cmd_system.h"

#include "scpi_cmd_registry.h"
#include "scpi_error.h"

namespace {

const scpi_cmd_entry_t kSystemTable[] = {
    {":SYSTem:ERRor?", scpi_system_error_query, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":SYSTem:ERRor", scpi_system_error_clear, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_system_register() {
    static scpi_cmd_group group(":SYSTem", kSystemTable);
}
