// The ":PF" table, in the order the registry matches it. Each row names its kind and its
// accessors of PassFailControl; one generated entry function per row runs the shared
// skeleton (parameter count, lock, parameter, setter). Template files and the counters have
// handlers of their own.
#include "plugins/scpi/scpi_cmd/scpi_cmd_pf.h"

#include "core/acquire/AcquireControl.h"
#include "plugins/pass_fail/PassFailControl.h"
#include "data/language/PromptManager.h"
#include "core/horizontal/XControl.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_row_table.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/scpi_cmd/scpi_remote_file.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "plugins/scpi/parser/scpi_value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <string>
#include <utility>

using namespace scpi_record_cmd;

namespace {

using PF = PassFailControl;

constexpr int kErrMassStorage = -250;
constexpr int kErrFileNotFound = -256;
constexpr int kScanRollStatus = 5;
constexpr int kPromptLoadSuccess = 27, kPromptSaveSuccess = 12, kPromptPath = 78, kPromptSpaceFull = 68,
              kPromptSaveFail = 67, kPromptLoadFail = 72;

void prompt(int id) { show_prompt_default(id); }

const scpi_choice_t kSwitch[] = {{"ON", 1}, {"OFF", 0}, {"1", 1}, {"0", 0}};
const scpi_choice_t kChannels[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3},
                                   {"CHAN1", 0},    {"CHAN2", 1},    {"CHAN3", 2},    {"CHAN4", 3}};
const scpi_choice_t kOperation[] = {{"RUN", 1}, {"STOP", 0}};
const scpi_choice_t kCondition[] = {{"FAILED", 0}, {"PASS", 1}};
const scpi_choice_t kPolarity[] = {{"POSitive", 0}, {"NEGative", 1}, {"POS", 0}, {"NEG", 1}};
const scpi_choice_t kStopType[] = {{"FCOUNT", 0}, {"PCOUNT", 1}};
const scpi_choice_t kStopCondition[] = {{"GEQual", 0}, {"LEQual", 1}, {"GEQ", 0}, {"LEQ", 1}};
const scpi_choice_t kTemplateSources[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3},
                                          {"REF", 4},      {"USB", 5},      {"CHAN1", 0},    {"CHAN2", 1},
                                          {"CHAN3", 2},    {"CHAN4", 3}};

// choice: a choice query (modulo 2 on set for the two-valued lists when `pair`); flag: a
// choice set replied as an integer; whole: a number cut to its whole part, replied as an
// integer; custom: a handler of its own.
enum class Kind { choice, flag, whole, custom };

struct Row {
    const char* pattern;
    Kind kind;
    const scpi_choice_t* choices = nullptr;
    std::uint32_t choice_count = 0;
    long long (*get)(PF&) = nullptr;
    void (*set)(PF&, long long) = nullptr;
    bool pair = false;
    scpi_handler_t own = nullptr;
    std::uint32_t flags = SCPI_FLAG_VALUE;
    // What the row's numbers measure (scpi_units.h): the dispatcher refuses another unit.
    std::uint64_t quantity = SCPI_QTY_UNNAMED;
};

constexpr Row measuring(std::uint64_t quantity, Row r) {
    r.quantity = quantity;
    return r;
}

template <std::size_t N>
constexpr Row choice(const char* p, const scpi_choice_t (&c)[N], long long (*g)(PF&), void (*s)(PF&, long long),
                     bool pair = true, Kind k = Kind::choice) {
    Row r{p, k, c, static_cast<std::uint32_t>(N)};
    r.get = g;
    r.set = s;
    r.pair = pair;
    return r;
}
constexpr Row whole(const char* p, long long (*g)(PF&), void (*s)(PF&, long long)) {
    Row r{p, Kind::whole};
    r.get = g;
    r.set = s;
    return r;
}
template <std::size_t N = 0>
constexpr Row custom(const char* p, scpi_handler_t h, const scpi_choice_t* c = nullptr, std::uint32_t n = 0) {
    Row r{p, Kind::custom, c, n};
    r.own = h;
    r.flags = c ? SCPI_FLAG_CHOICE : SCPI_FLAG_VALUE;
    return r;
}

#define GET(expr) [](PF& c) -> long long { return static_cast<long long>(c.expr); }
#define SET(call) [](PF& c, long long v) { c.call; }

int pf_enable(scpi_context_t* ctx, int op, scpi_value_t* value);
int pf_operation(scpi_context_t* ctx, int op, scpi_value_t* value);
int pf_reset(scpi_context_t* ctx, int op, scpi_value_t* value);
int pf_output_qualifier(scpi_context_t* ctx, int op, scpi_value_t* value);
int pf_output_time(scpi_context_t* ctx, int op, scpi_value_t* value);
int pf_template_create(scpi_context_t* ctx, int op, scpi_value_t* value);
int pf_template_load(scpi_context_t* ctx, int op, scpi_value_t* value);
int pf_template_save(scpi_context_t* ctx, int op, scpi_value_t* value);
int pf_result(scpi_context_t* ctx, int op, scpi_value_t* value);

const Row kRows[] = {
    custom(":PF:ENABle[?]", pf_enable, kSwitch, 4),
    choice(":PF:SOURce[?]", kChannels, GET(get_src()), SET(set_src(static_cast<int>(v))), false),
    custom(":PF:OPERate[?]", pf_operation, kOperation, 2),
    measuring(SCPI_QTY_NONE, custom(":PF:RESet", pf_reset)),
    choice(":PF:OUTPut:ENABle[?]", kSwitch, GET(get_aux_output()), SET(set_aux_output(static_cast<int>(v))), true,
           Kind::flag),
    custom(":PF:OUTPut:QUALifier[?]", pf_output_qualifier, kCondition, 2),
    choice(":PF:OUTPut:POLarity[?]", kPolarity, GET(get_pulse_polarity()),
           SET(set_pulse_polarity(static_cast<int>(v)))),
    measuring(SCPI_UNIT_SECOND, custom(":PF:OUTPut:TIMe[?]", pf_output_time)),
    choice(":PF:STOP:TYPe[?]", kStopType, GET(get_stop_type()), SET(set_stop_type(static_cast<int>(v)))),
    choice("PF:STOP:QUALifier[?]", kStopCondition, GET(get_stop_condition()),
           SET(set_stop_condition(static_cast<int>(v)))),
    measuring(SCPI_QTY_COUNT,
              whole(":PF:STOP:THReshold[?]", GET(get_threshold()),
                    SET(set_threshold(static_cast<std::int32_t>(std::clamp<long long>(v, 1, 60000)))))),
    measuring(SCPI_QTY_NONE, custom(":PF:TEMPlate:CREate", pf_template_create)),
    measuring(SCPI_QTY_TEXT, custom(":PF:TEMPlate:LOAD[?]", pf_template_load)),
    measuring(SCPI_QTY_TEXT, custom(":PF:TEMPlate:SAVe[?]", pf_template_save)),
    choice(":PF:TEMPlate:SOURce[?]", kTemplateSources, GET(get_template_src()),
           SET(set_template_src(static_cast<int>(v))), false),
    choice(":PF:OUTPut[?]", kCondition, GET(get_output_condition()), SET(set_output_condition(static_cast<int>(v)))),
    measuring(SCPI_QTY_COUNT, whole(":PF:TEMPlate:X[?]", GET(get_h_dot()),
                                    SET(set_h_dot(static_cast<int>(std::clamp<long long>(v, 1, 50)))))),
    measuring(SCPI_QTY_COUNT, whole(":PF:TEMPlate:Y[?]", GET(get_v_dot()),
                                    SET(set_v_dot(static_cast<int>(std::clamp<long long>(v, 1, 100)))))),
    measuring(SCPI_QTY_NONE, custom(":PF:RESult?", pf_result)),
    choice(":PF:SCReen[?]", kSwitch, GET(get_screenshot()), SET(set_screenshot(static_cast<int>(v))), false,
           Kind::flag),
};
constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];
static_assert(kRowCount == 20, "the group has 20 entries");

int run_row(const Row& r, scpi_context_t* ctx, int op, scpi_value_t* value) {
    PF* c = PF::instance();
    if (!c || !c->model())
        return -1;
    if (r.kind == Kind::custom)
        return r.own(ctx, op, value);
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        const long long v = r.get(*c);
        if (r.kind == Kind::choice)
            scpi_value_set_enum(value, static_cast<int>(v));
        else
            scpi_value_set_int(value, static_cast<int>(v), 0);
        return 1;
    }
    scpi_main_lock lk(r.pattern);
    if (!lk.owns_lock())
        return -1;
    long long v = 0;
    if (r.kind == Kind::whole) {
        double d = 0;
        if (!scpi_param_get_double(ctx, 0, &d) || std::isnan(d)) {
            scpi_error_push(ctx, kErrDataOutOfRange);
            return -1;
        }
        v = static_cast<long long>(std::clamp(std::trunc(d), -1e12, 1e12));
    } else {
        int e = 0;
        if (!scpi_param_get_enum(ctx, 0, &e)) {
            scpi_error_push(ctx, kErrDataOutOfRange);
            return -1;
        }
        v = r.pair ? e % 2 : e;
    }
    r.set(*c, v);
    return 1;
}

constexpr scpi_cmd_entry_t entry_of(const Row& r, scpi_handler_t h) {
    const std::uint32_t flags = r.kind == Kind::custom ? r.flags : r.choices ? SCPI_FLAG_CHOICE : SCPI_FLAG_VALUE;
    return {r.pattern, scpi_dispatch, h, flags, r.choice_count, r.choices, 0, nullptr, r.quantity};
}

const std::array<scpi_cmd_entry_t, kRowCount + 1> kTable = make_row_table<kRows, run_row, entry_of>();

// The test cannot start or load in scan/roll mode or with the zoom time base on.
bool scan_or_zoom() {
    AcquireControl* a = get_acquire_controller();
    XControl* x = get_x_controller();
    return (a && static_cast<int>(a->get_acq_status()) == kScanRollStatus) || (x && x->is_zoom_enabled());
}

// Reads a choice set's parameter under the lock; -1 with the error queued when unreadable.
int choice_parameter(scpi_context_t* ctx) {
    int v = 0;
    if (!scpi_param_get_enum(ctx, 0, &v)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    return v;
}

int pf_enable(scpi_context_t* ctx, int op, scpi_value_t* value) {
    PF& c = *PF::instance();
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_int(value, c.get_onoff(), 0);
        return 1;
    }
    scpi_main_lock lk("scpi_pf_enable");
    if (!lk.owns_lock())
        return -1;
    const int v = choice_parameter(ctx);
    if (v < 0)
        return -1;
    if (scan_or_zoom()) {
        scpi_error_push(ctx, kErrSettingsConflict);
        return -1;
    }
    c.set_operation(v, true);
    return 1;
}

int pf_operation(scpi_context_t* ctx, int op, scpi_value_t* value) {
    PF& c = *PF::instance();
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, c.get_operation());
        return 1;
    }
    scpi_main_lock lk("scpi_pf_operation");
    if (!lk.owns_lock())
        return -1;
    const int v = choice_parameter(ctx);
    if (v < 0)
        return -1;
    if (c.get_onoff() != 1)
        return 1; // the test is off: nothing to start or stop, the value is dropped
    c.set_run_stop(v % 2, true);
    return 1;
}

int pf_reset(scpi_context_t*, int, scpi_value_t*) {
    scpi_main_lock lk("scpi_pf_reset");
    if (!lk.owns_lock())
        return -1;
    PF::instance()->reset_counts();
    return 1;
}

int pf_output_qualifier(scpi_context_t* ctx, int op, scpi_value_t* value) {
    PF& c = *PF::instance();
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        static const char* const kTexts[2] = {"FAILED", "PASS"};
        const char* t = kTexts[c.get_output_condition() % 2];
        scpi_value_set_string(value, t, static_cast<unsigned>(std::char_traits<char>::length(t)));
        return 1;
    }
    scpi_main_lock lk("scpi_pf_output_qualifier");
    if (!lk.owns_lock())
        return -1;
    const int v = choice_parameter(ctx);
    if (v < 0)
        return -1;
    c.set_output_condition(v % 2);
    return 1;
}

int pf_output_time(scpi_context_t* ctx, int op, scpi_value_t* value) {
    PF& c = *PF::instance();
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_double(value, c.get_output_time(), 0);
        return 1;
    }
    scpi_main_lock lk("scpi_pf_output_time");
    if (!lk.owns_lock())
        return -1;
    double v = 0;
    if (!scpi_param_get_double(ctx, 0, &v) || std::isnan(v)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    c.set_output_time(static_cast<float>(v));
    return 1;
}

int pf_template_create(scpi_context_t*, int, scpi_value_t*) {
    scpi_main_lock lk("scpi_pf_template_create");
    if (!lk.owns_lock())
        return -1;
    PF::instance()->create_template(false);
    return 1;
}

int pf_template_load(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op == 0) {
        scpi_error_push(ctx, kErrSettingsConflict);
        return -1;
    }
    if (!count_is(ctx, 1))
        return -1;
    scpi_main_lock lk("scpi_pf_template_load");
    if (!lk.owns_lock())
        return -1;
    if (scan_or_zoom()) {
        scpi_error_push(ctx, kErrSettingsConflict);
        return -1;
    }
    const std::string path = scpi_remote_file_parameter(ctx, nullptr);
    if (path.empty())
        return -1;
    // Whether anything has that name (opening it to find out would wait for good on a FIFO).
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (load_template_file(path.c_str()) < 0) {
        prompt(kPromptLoadFail);
        scpi_error_push(ctx, exists ? kErrSettingsConflict : kErrFileNotFound);
        return -1;
    }
    prompt(kPromptLoadSuccess);
    return 1;
}

int pf_template_save(scpi_context_t* ctx, int op, scpi_value_t*) {
    PF& c = *PF::instance();
    PassFailTemplateRecord record{};
    c.export_template(&record);
    if (op == 0) {
        scpi_error_push(ctx, kErrSettingsConflict);
        return -1;
    }
    if (!count_is(ctx, 1))
        return -1;
    scpi_main_lock lk("scpi_pf_template_save");
    if (!lk.owns_lock())
        return -1;
    const std::string path = scpi_remote_file_parameter(ctx, nullptr);
    if (path.empty())
        return -1;
    const int rc = write_template_file(path.c_str(), &record, nullptr);
    switch (rc) {
    case 2: prompt(kPromptPath); break;
    case -2: prompt(kPromptSpaceFull); break;
    case -1: prompt(kPromptSaveFail); break;
    default: prompt(kPromptSaveSuccess); return 1;
    }
    scpi_error_push(ctx, kErrMassStorage);
    return -1;
}

int pf_result(scpi_context_t* ctx, int, scpi_value_t* value) {
    if (!count_is(ctx, 0))
        return -1;
    PassFailResult r;
    PF::instance()->get_results(&r);
    char text[100];
    const int n = std::snprintf(text, sizeof text, "%d,%d,%lld\r\n", r.pass, r.fail,
                                static_cast<long long>(r.pass) + r.fail);
    scpi_value_set_string(value, text, static_cast<unsigned>(n));
    return 1;
}

} // namespace

void scpi_cmd_pf_register() {
    static scpi_cmd_group group(":PF", kTable.data(), 0);
}
