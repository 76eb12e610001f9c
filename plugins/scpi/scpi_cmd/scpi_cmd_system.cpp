// The ":SYSTem" table: the error queue of the session, read oldest first or emptied, and the
// power-on behaviour of the power board.
#include "scpi_cmd_system.h"

#include "scpi_cmd_record_common.h"
#include "scpi_cmd_registry.h"
#include "scpi_cmd_table_rows.h"
#include "scpi_error.h"
#include "utility_basic_control.h"

using namespace scpi_record_cmd;

namespace {

const scpi_choice_t kBoot[] = {{"OPEN", 0}, {"CLOSe", 1}, {"LPOut", 2}, {"CLOS", 1}, {"LPO", 2}};

// The cell's observers hand a new code to the power board, so a remote change takes effect
// without the settings page.
int scpi_system_boot(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, utility_basic_control::instance().get_power_on_status());
        return 1;
    }
    int v = 0;
    if (!read_enum(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    return utility_basic_control::instance().set_power_on_status(static_cast<std::uint8_t>(v), true) ? 1 : -1;
}

const scpi_cmd_entry_t kSystemTable[] = {
    {":SYSTem:ERRor?", scpi_system_error_query, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":SYSTem:ERRor", scpi_system_error_clear, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    choice_entry(":SYSTem:BOOT[?]", scpi_system_boot, kBoot),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_system_register() {
    static scpi_cmd_group group(":SYSTem", kSystemTable);
}
