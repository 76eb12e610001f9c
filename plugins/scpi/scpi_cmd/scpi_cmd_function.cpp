// The ":FUNCtion" table. Every row only checks its parameter count: one for a set (a value, or
// the header number of the source row), none for a query. The rows that take only choices have
// empty lists, so the dispatcher refuses any value given to them before a handler runs.
#include "plugins/scpi/scpi_cmd/scpi_cmd_function.h"

#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_table_rows.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_units.h"

using namespace scpi_record_cmd;

namespace {

int placeholder(scpi_context_t* ctx, int op) { return count_is(ctx, op == 0 ? 0 : 1) ? 1 : -1; }

int scpi_function_math_mode(scpi_context_t* ctx, int op, scpi_value_t*) { return placeholder(ctx, op); }
int scpi_function_operation(scpi_context_t* ctx, int op, scpi_value_t*) { return placeholder(ctx, op); }
int scpi_function_source(scpi_context_t* ctx, int op, scpi_value_t*) { return placeholder(ctx, op); }
int scpi_function_filter_type(scpi_context_t* ctx, int op, scpi_value_t*) { return placeholder(ctx, op); }
int scpi_function_filter_freq_high(scpi_context_t* ctx, int op, scpi_value_t*) { return placeholder(ctx, op); }
int scpi_function_filter_freq_low(scpi_context_t* ctx, int op, scpi_value_t*) { return placeholder(ctx, op); }
int scpi_function_expression(scpi_context_t* ctx, int op, scpi_value_t*) { return placeholder(ctx, op); }

constexpr scpi_cmd_entry_t choice_only(const char* pattern, scpi_handler_t h) {
    return {pattern, scpi_dispatch, h, SCPI_FLAG_CHOICE, 0, nullptr, 0, nullptr, 0};
}

const scpi_cmd_entry_t kTable[] = {
    choice_only(":FUNCtion:MATH:MODE[?]", scpi_function_math_mode),
    choice_only(":FUNCtion:OPERation[?]", scpi_function_operation),
    choice_only(":FUNCtion:SOURce#[?]", scpi_function_source),
    choice_only(":FUNCtion:FILTer:TYPE[?]", scpi_function_filter_type),
    scpi_measuring(SCPI_UNIT_HERTZ, value_entry(":FUNCtion:FILTer:FREQuency:HIGH[?]", scpi_function_filter_freq_high)),
    scpi_measuring(SCPI_UNIT_HERTZ, value_entry(":FUNCtion:FILTer:FREQuency:LOW[?]", scpi_function_filter_freq_low)),
    scpi_measuring(SCPI_QTY_TEXT, value_entry(":FUNCtion:EXPRession[?]", scpi_function_expression)),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_function_register() {
    static scpi_cmd_group group(":FUNCtion", kTable);
}
