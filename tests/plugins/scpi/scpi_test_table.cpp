#include "tests/plugins/scpi/scpi_test_table.h"

#include "base/store_failures.h"

#include <cstring>

#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/parser/scpi_reply.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "plugins/scpi/parser/scpi_value.h"

namespace scpi_test {

Recorder& recorder() {
    static Recorder r;
    return r;
}

namespace {

void record(const char* name, scpi_context_t* ctx, int op) {
    Call c;
    c.handler = name;
    c.op = op;
    c.value_count = ctx->value_count;
    for (int i = 0; i < ctx->value_count && i < SCPI_VALUE_SLOTS; ++i) {
        scpi_value_t v = ctx->values[i];
        if (v.kind == SCPI_VAL_STRING)
            c.strings.emplace_back(v.data, v.length);
        v.data = nullptr;
        c.values.push_back(v);
    }
    recorder().calls.push_back(std::move(c));
}

int answer(scpi_value_t* result) {
    const Answer& a = recorder().answer;
    switch (a.kind) {
    case Answer::Enum:
        scpi_value_set_enum(result, a.integer);
        break;
    case Answer::Double:
        scpi_value_set_double(result, a.number, a.unit);
        break;
    case Answer::Int:
        scpi_value_set_int(result, a.integer, a.unit);
        break;
    case Answer::String:
        scpi_value_set_string(result, a.text.data(), static_cast<unsigned>(a.text.size()));
        break;
    case Answer::Unset:
        break;
    }
    return a.ret;
}

#define TEST_HANDLER(fn)                                                                                              \
    int fn(scpi_context_t* ctx, int op, scpi_value_t* result) {                                                       \
        record(#fn, ctx, op);                                                                                          \
        return op == 0 ? answer(result) : recorder().answer.ret;                                                      \
    }

TEST_HANDLER(scpi_test_idn)
TEST_HANDLER(scpi_test_opc)
TEST_HANDLER(scpi_test_trigger_position)
TEST_HANDLER(scpi_test_number)
TEST_HANDLER(scpi_test_string)
TEST_HANDLER(scpi_test_none)
TEST_HANDLER(scpi_acquire_type)
TEST_HANDLER(scpi_channel_scale)
TEST_HANDLER(scpi_channel_offset)
TEST_HANDLER(scpi_channel_display)
TEST_HANDLER(scpi_channel_label)
TEST_HANDLER(scpi_key_all_lock)
TEST_HANDLER(scpi_key_lock)
TEST_HANDLER(scpi_math_source)
TEST_HANDLER(scpi_trigger_mode)

int scpi_test_a(scpi_context_t*, int, scpi_value_t* result) {
    scpi_value_set_string(result, "a\r\n", 3);
    return 1;
}

int scpi_test_b(scpi_context_t*, int, scpi_value_t* result) {
    scpi_value_set_string(result, "b\r\n", 3);
    return 1;
}

int scpi_test_block(scpi_context_t* ctx, int, scpi_value_t*) {
    const std::string& data = recorder().block;
    char* dst = scpi_block_begin(ctx, data.size());
    if (!dst)
        return -1;
    memcpy(dst, data.data(), data.size());
    return scpi_block_end(ctx, data.size(), recorder().block_line_end);
}

// Writes a reply of the length given as its parameter, to fill the reply buffer.
int scpi_test_fill(scpi_context_t* ctx, int, scpi_value_t*) {
    int n = 0;
    if (!scpi_param_get_int(ctx, 0, &n) || n < 0 || n > static_cast<int>(SCPI_SEND_SIZE) + 16)
        return -1;
    std::string s(static_cast<size_t>(n), 'x');
    s += "\r\n";
    scpi_result_text(ctx, s.data(), s.size());
    return 2;
}

// A change joined to the command's store batch, telling the recorder how it ended.
void join_change() {
    static char keys[64];
    static unsigned n = 0;
    osc::store_batch_join(&keys[n++ % 64], [](bool commit) { recorder().settled.push_back(commit ? "kept" : "back"); });
}

// A setting the medium could not keep, after one it could: the handler itself answers success.
int scpi_test_unkept(scpi_context_t* ctx, int op, scpi_value_t*) {
    record("scpi_test_unkept", ctx, op);
    join_change();
    osc::note_store_failure();
    return 1;
}

// A setting the medium keeps.
int scpi_test_kept(scpi_context_t* ctx, int op, scpi_value_t*) {
    record("scpi_test_kept", ctx, op);
    join_change();
    return 1;
}

// Follows the handler contract: count check, then the typed read.
int scpi_test_contract(scpi_context_t* ctx, int op, scpi_value_t* result) {
    record("scpi_test_contract", ctx, op);
    if (!scpi_param_count_is(ctx, op == 1 ? 1 : 0)) {
        scpi_error_push(ctx, -226);
        return -1;
    }
    if (op == 0) {
        scpi_value_set_double(result, recorder().answer.number, 0);
        return 1;
    }
    double x = 0.0;
    if (!scpi_param_get_double(ctx, 0, &x)) {
        scpi_error_push(ctx, -222);
        return -1;
    }
    recorder().answer.number = x;
    return 1;
}

constexpr scpi_choice_t kAcquireTypes[] = {
    {"NORMal", 0}, {"NORM", 0}, {"PEAK", 1}, {"AVERage", 2}, {"AVER", 2},
};
constexpr scpi_choice_t kSwitch[] = {{"ON", 1}, {"OFF", 0}, {"1", 1}, {"0", 0}};
constexpr scpi_choice_t kSwitchDigits[] = {{"0", 0}, {"1", 1}, {"ON", 1}, {"OFF", 0}};
constexpr scpi_choice_t kTriggerModes[] = {{"AUTO", 0}, {"NORMal", 1}, {"SINGle", 2}};
constexpr scpi_choice_t kKeyNodes[] = {{"RS", 0}, {"SINGle", 1}, {"CH1", 32}, {"CH2", 33}};

#define N(a) static_cast<uint32_t>(sizeof(a) / sizeof((a)[0]))

constexpr scpi_cmd_entry_t kSpecial[] = {
    {"*IDN?", scpi_dispatch, scpi_test_idn, 0, 0, nullptr, 0, nullptr, 0},
    {"*OPC[?]", scpi_dispatch, scpi_test_opc, 0, 0, nullptr, 0, nullptr, 0},
    {":TRIGger#:POSition[?]", scpi_dispatch, scpi_test_trigger_position, 2, 0, nullptr, 0, nullptr, 0},
    {"TEST:A?", scpi_dispatch, scpi_test_a, 0, 0, nullptr, 0, nullptr, 0},
    {"TEST:B?", scpi_dispatch, scpi_test_b, 0, 0, nullptr, 0, nullptr, 0},
    {"TEST:NUMBer[?]", scpi_dispatch, scpi_test_number, 2, 0, nullptr, 0, nullptr, 0},
    {"TEST:STRing[?]", scpi_dispatch, scpi_test_string, 2, 0, nullptr, 0, nullptr, 0},
    {"TEST:NONE[?]", scpi_dispatch, scpi_test_none, 0, 0, nullptr, 0, nullptr, 0},
    {"TEST:BLOCk?", scpi_dispatch, scpi_test_block, 0, 0, nullptr, 0, nullptr, 0},
    {"TEST:FILL?", scpi_dispatch, scpi_test_fill, 2, 0, nullptr, 0, nullptr, 0},
    {"TEST:CONTract[?]", scpi_dispatch, scpi_test_contract, 2, 0, nullptr, 0, nullptr, 0},
    {"TEST:NOCallback", nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {"TEST:UNKept", scpi_dispatch, scpi_test_unkept, 2, 0, nullptr, 0, nullptr, 0},
    {"TEST:KEPT", scpi_dispatch, scpi_test_kept, 2, 0, nullptr, 0, nullptr, 0},
    // A time: numbers with a unit of another quantity are refused.
    {"TEST:TIMe[?]", scpi_dispatch, scpi_test_number, 2, 0, nullptr, 0, nullptr, SCPI_UNIT_SECOND},
    // A number in percent, a count, and a corner of a time and a level.
    {"TEST:PERCent[?]", scpi_dispatch, scpi_test_number, 2, 0, nullptr, 0, nullptr, SCPI_QTY_PERCENT},
    {"TEST:COUNt[?]", scpi_dispatch, scpi_test_number, 2, 0, nullptr, 0, nullptr, SCPI_QTY_COUNT},
    {"TEST:CORNer[?]", scpi_dispatch, scpi_test_number, 2, 0, nullptr, 0, nullptr,
     scpi_quantities(SCPI_UNIT_SECOND, SCPI_UNIT_VOLT)},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

constexpr scpi_cmd_entry_t kAcquire[] = {
    {":ACQuire:TYPE[?]", scpi_dispatch, scpi_acquire_type, 1, N(kAcquireTypes), kAcquireTypes, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

constexpr scpi_cmd_entry_t kChannel[] = {
    {":CHANnel#:SCALe[?]", scpi_dispatch, scpi_channel_scale, 2, 0, nullptr, 0, nullptr, 0},
    {":CHANnel#:OFFSet[?]", scpi_dispatch, scpi_channel_offset, 2, 0, nullptr, 0, nullptr, 0},
    {":CHANnel#:DISPlay[?]", scpi_dispatch, scpi_channel_display, 1, N(kSwitch), kSwitch, 0, nullptr, 0},
    {":CHANnel#:LABel[?]", scpi_dispatch, scpi_channel_label, 2, 0, nullptr, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

constexpr scpi_cmd_entry_t kKey[] = {
    {":KEY:LOCK?", scpi_dispatch, scpi_key_all_lock, 0, 0, nullptr, 0, nullptr, 0},
    {":KEY[:RS][:SINGle][:CH1][:CH2]:LOCK[?]", scpi_dispatch, scpi_key_lock, 1, N(kSwitchDigits), kSwitchDigits,
     N(kKeyNodes), kKeyNodes, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

constexpr scpi_cmd_entry_t kMath[] = {
    {":MATH#:SOURce#[?]", scpi_dispatch, scpi_math_source, 2, 0, nullptr, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

constexpr scpi_cmd_entry_t kSystem[] = {
    {":SYSTem:ERRor?", scpi_system_error_query, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":SYSTem:ERRor", scpi_system_error_clear, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

constexpr scpi_cmd_entry_t kTrigger[] = {
    {":TRIGger:MODE[?]", scpi_dispatch, scpi_trigger_mode, 1, N(kTriggerModes), kTriggerModes, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

constexpr scpi_cmd_entry_t kEmpty[] = {
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void register_tables() {
    // Deliberately out of the fixed group order: the registry must restore it.
    static scpi_cmd_group groups[] = {
        {":TRIGger", kTrigger},  {":SYSTem", kSystem}, {":MATH#", kMath},    {":KEY", kKey},
        {":CHANnel#", kChannel}, {":BODe", kEmpty},    {":ACQuire", kAcquire}, {"SPECIAL_CMD", kSpecial},
    };
    (void)groups;
}

} // namespace scpi_test
