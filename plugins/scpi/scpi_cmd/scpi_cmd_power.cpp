// The ":POWer" table, in the order the registry matches it. Each row names a handler kind and
// its accessors; one generated entry function per row runs the shared skeleton of its kind
// (parameter count, lock, parameter, the control's setter). The result queries and the custom
// SOA mask have handlers of their own below the table.
#include "plugins/scpi/scpi_cmd/scpi_cmd_power.h"

#include "plugins/scpi/scpi_cmd/scpi_remote_file.h"

#include "data/language/PromptManager.h"
#include "base/console_log.h"
#include "core/measure/kel_meas_control.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "plugins/scpi/parser/scpi_value.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace scpi_record_cmd;

namespace {

using PA = kel_power_analysis_control;

constexpr int kErrIllegalParameter = -224;
constexpr int kErrMassStorage = -250;
constexpr int kErrFileNotFound = -256;
constexpr float kNoValue = FLT_MAX;
// Prompts of the file and mask entries.
constexpr int kPromptSaveSuccess = 12, kPromptSavePath = 13, kPromptLoadSuccess = 27, kPromptSaveFail = 67,
              kPromptLoadFail = 72, kPromptInvalidMask = 95;

PA& pa() { return PA::instance(); }
void prompt(int id) { show_prompt_default(id); }

// ---------------------------------------------------------------- choice lists

const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kTypes[] = {{"QUALity", 0}, {"HARMonics", 1}, {"INRush", 2}, {"RDS", 3},  {"SWITch", 4},
                                {"SLEW", 5},    {"SOA", 6},       {"MODulation", 7}, {"RIPPle", 8}, {"TURNtime", 9},
                                {"QUAL", 0},    {"HARM", 1},      {"INR", 2},    {"SWIT", 4}, {"MOD", 7},
                                {"RIPP", 8}};
const scpi_choice_t kChannels[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3},
                                   {"CHAN1", 0},    {"CHAN2", 1},    {"CHAN3", 2},    {"CHAN4", 3}};
const scpi_choice_t kVI[] = {{"V", 0}, {"I", 1}};
const scpi_choice_t kLineFreq[] = {{"AUTO", 0}, {"50Hz", 1}, {"60Hz", 2}, {"400Hz", 3}};
const scpi_choice_t kIecClass[] = {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}};
const scpi_choice_t kConduction[] = {{"WAVeform", 0}, {"RDS", 1}, {"VCE", 2}, {"WAV", 0}};
const scpi_choice_t kPolarity[] = {{"POSitive", 0}, {"NEGative", 1}, {"POS", 0}, {"NEG", 1}};
const scpi_choice_t kFailedOp[] = {{"NONE", 0}, {"STOP", 1}, {"SOUND", 2}};
const scpi_choice_t kMaskType[] = {{"LIMit", 0}, {"CUSTom", 1}, {"LIM", 0}, {"CUST", 1}};
const scpi_choice_t kModulation[] = {{"PERiod", 0}, {"FREQuency", 1}, {"RTIMe", 2}, {"FTIMe", 3},
                                     {"PWIDth", 4}, {"NWIDth", 5},    {"PDUTy", 6}, {"NDUTy", 7}};
const scpi_choice_t kTestType[] = {{"ONTime", 0}, {"OFFTime", 1}};
const scpi_choice_t kInputType[] = {{"AC", 0}, {"DC", 1}};
// Items 56..83 and the statistic selectors 84..88, in the order of the item entries.
const scpi_choice_t kResults[] = {
    {"VCRest", 56},   {"VRMS", 57},     {"VCRFactor", 58}, {"ICRest", 59},   {"IRMS", 60},       {"ICRFactor", 61},
    {"TPWR", 62},     {"RPWR", 63},     {"APWR", 64},      {"PWRFactor", 65}, {"PHASe", 66},     {"INRush", 67},
    {"RDSon", 68},    {"CYCLes", 69},   {"PLOSs", 73},     {"ONPLOSs", 70},  {"CONDPLOSs", 71},  {"OFFPLOSs", 72},
    {"ELOSs", 77},    {"ONELOSs", 74},  {"CONDELOSs", 75}, {"OFFELOSs", 76}, {"DIDT", 79},       {"DVDT", 78},
    {"RPLPP", 80},    {"RPLRMS", 81},   {"ONTime", 82},    {"OFFTime", 83},  {"VCR", 56},        {"VCRF", 58},
    {"ICR", 59},      {"ICRF", 61},     {"PWRF", 65},      {"PHAS", 66},     {"INR", 67},        {"RDS", 68},
    {"CYCL", 69},     {"ONPLOS", 70},   {"CONDPLOS", 71},  {"OFFPLOS", 72},  {"PLOS", 73},       {"ONELOS", 74},
    {"CONDELOS", 75}, {"OFFELOS", 76},  {"ELOS", 77},      {"CURRent", 84},  {"MAXimum", 85},    {"MINimum", 86},
    {"AVERages", 87}, {"DEViation", 88}, {"CURR", 84},     {"MAX", 85},      {"MIN", 86},        {"AVER", 87},
    {"DEV", 88},
};

template <std::size_t N>
constexpr std::uint32_t count_of(const scpi_choice_t (&)[N]) {
    return N;
}

// ---------------------------------------------------------------- rows

// choice: a choice list; number: "%.6e\r\n"; text: "%e\n"; whole: a number cut to its whole
// part, clamped, replied as a number; integer: cut to its whole part, clamped, replied in
// decimal; call: a callback without parameters; custom: a handler of its own.
enum class Kind { choice, number, text, whole, integer, call, custom };

struct Row {
    const char* pattern;
    Kind kind;
    const scpi_choice_t* choices = nullptr;
    std::uint32_t choice_count = 0;
    double (*get)(PA&) = nullptr;
    void (*set)(PA&, double) = nullptr;
    double lo = 0, hi = 0;             // whole and integer rows
    void (*call)(PA&) = nullptr;       // call rows
    scpi_handler_t own = nullptr;      // custom rows
    std::uint32_t flags = 0;           // custom rows
    // What the row's numbers measure (scpi_units.h): the dispatcher refuses another unit.
    std::uint64_t quantity = SCPI_QTY_UNNAMED;
};

constexpr Row measuring(std::uint64_t quantity, Row r) {
    r.quantity = quantity;
    return r;
}

template <std::size_t N>
constexpr Row choice(const char* p, const scpi_choice_t (&c)[N], double (*g)(PA&), void (*s)(PA&, double)) {
    Row r{p, Kind::choice, c, static_cast<std::uint32_t>(N)};
    r.get = g;
    r.set = s;
    return r;
}
constexpr Row value(const char* p, Kind k, double (*g)(PA&), void (*s)(PA&, double), double lo = 0, double hi = 0) {
    Row r{p, k};
    r.get = g;
    r.set = s;
    r.lo = lo;
    r.hi = hi;
    return r;
}
constexpr Row call(const char* p, void (*f)(PA&)) {
    Row r{p, Kind::call};
    r.call = f;
    return r;
}
constexpr Row custom(const char* p, scpi_handler_t h, std::uint32_t flags = SCPI_FLAG_VALUE,
                     const scpi_choice_t* c = nullptr, std::uint32_t n = 0) {
    Row r{p, Kind::custom, c, n};
    r.own = h;
    r.flags = flags;
    return r;
}

#define GET(expr) [](PA& p) -> double { return static_cast<double>(p.expr); }
#define SET(call) [](PA& p, double v) { p.call; }
#define U8(v) static_cast<std::uint8_t>(v)
#define APPLY(type) [](PA& p) { p.apply_analysis_setup(type); }

int harmonics_fail(scpi_context_t* ctx, int op, scpi_value_t* value);
int harmonics_status(scpi_context_t* ctx, int op, scpi_value_t* value);
int harmonics_data(scpi_context_t* ctx, int op, scpi_value_t* value);
int inrush_data(scpi_context_t* ctx, int op, scpi_value_t* value);
int statistic_item(scpi_context_t* ctx, int op, scpi_value_t* value);
int item_value(scpi_context_t* ctx, int op, scpi_value_t* value);
int histogram_result(scpi_context_t* ctx, int op, scpi_value_t* value);
int soa_custom_create(scpi_context_t* ctx, int op, scpi_value_t* value);
int soa_custom_load(scpi_context_t* ctx, int op, scpi_value_t* value);
int soa_custom_save(scpi_context_t* ctx, int op, scpi_value_t* value);
int soa_reset(scpi_context_t* ctx, int op, scpi_value_t* value);
int soa_data(scpi_context_t* ctx, int op, scpi_value_t* value);
int modulation_data(scpi_context_t* ctx, int op, scpi_value_t* value);

const Row kRows[] = {
    choice(":POWer:ENABle[?]", kSwitch, GET(get_analysis_switch()), SET(set_analysis_switch(v != 0, true))),
    choice(":POWer:TYPe[?]", kTypes, GET(get_analysis_type()), SET(set_analysis_type(U8(v), true))),
    choice(":POWer:VOLTage:SOURce[?]", kChannels, GET(get_analysis_input_vol_src()),
           SET(set_analysis_input_vol_src(U8(v), true))),
    choice(":POWer:OUTPut:VOLTage:SOURce[?]", kChannels, GET(get_analysis_output_vol_src()),
           SET(set_analysis_output_vol_src(U8(v), true))),
    choice(":POWer:CURRent:SOURce[?]", kChannels, GET(get_analysis_input_cur_src()),
           SET(set_analysis_input_cur_src(U8(v), true))),
    call(":POWer:DESKew", [](PA&) {}),
    call(":POWer:AUToset", [](PA& p) { p.auto_setup(p.get_analysis_type()); }),
    measuring(SCPI_QTY_COUNT, value(":POWer:QUALity:PERiod[?]", Kind::whole, GET(get_pwr_quality_period_num()),
                                    SET(set_pwr_quality_period_num(U8(v), true)), 1, 40)),
    call(":POWer:QUALity:APPLy", APPLY(0)),
    custom(":POWer:STATistic:ITEM?", statistic_item, SCPI_FLAG_CHOICE, kResults, count_of(kResults)),
    custom(":POWer:ITEM?", item_value, SCPI_FLAG_CHOICE, kResults, count_of(kResults)),
    custom(":POWer:STATistic:HISTogram:RESult?", histogram_result, SCPI_FLAG_CHOICE, kResults, count_of(kResults)),
    choice(":POWer:HARMonics:LFREQuency[?]", kLineFreq, GET(get_cur_harmonics_freq()),
           SET(set_cur_harmonics_freq(U8(v), true))),
    choice(":POWer:HARMonics:IEC:CLAss[?]", kIecClass, GET(get_cur_harmonics_std()),
           SET(set_cur_harmonics_std(U8(v), true))),
    measuring(SCPI_QTY_COUNT, value(":POWer:HARMonics:PERiod[?]", Kind::whole, GET(get_cur_harmonics_period_num()),
                                    SET(set_cur_harmonics_period_num(U8(v), true)), 1, 40)),
    call(":POWer:HARMonics:APPLy", APPLY(1)),
    measuring(SCPI_QTY_NONE, custom(":POWer:HARMonics:FAIL?", harmonics_fail)),
    measuring(SCPI_QTY_NONE, custom(":POWer:HARMonics:STATus?", harmonics_status)),
    measuring(SCPI_QTY_NONE, custom(":POWer:HARMonics:DATA?", harmonics_data)),
    measuring(SCPI_UNIT_VOLT, value(":POWer:INRush:VOLTage[?]", Kind::number, GET(get_inrush_max_input_vol()),
                                    SET(set_inrush_max_input_vol(v, true)))),
    measuring(SCPI_UNIT_AMPER, value(":POWer:INRush:CURRent[?]", Kind::number, GET(get_inrush_expected_current()),
                                     SET(set_inrush_expected_current(v, true)))),
    call(":POWer:INRush:APPLy", APPLY(2)),
    measuring(SCPI_QTY_NONE, custom(":POWer:INRush:DATA?", inrush_data)),
    call(":POWer:INRush:EXIT", [](PA& p) { p.set_inrush_op_steps(-2, true); }),
    call(":POWer:INRush:NEXT", [](PA& p) { p.set_inrush_op_steps(-1, true); }),
    call(":POWer:RDS:APPLy", APPLY(3)),
    choice(":POWer:SWITch:CONDuction[?]", kConduction, GET(get_switching_conduction()),
           SET(set_switching_conduction(U8(v), true))),
    measuring(SCPI_UNIT_AMPER, value(":POWer:SWITch:IREFerence[?]", Kind::integer, GET(get_switching_cur_ref()),
                                     SET(set_switching_cur_ref(U8(v), true)), 0, 100)),
    measuring(SCPI_UNIT_VOLT, value(":POWer:SWITch:VREFerence[?]", Kind::integer, GET(get_switching_vol_ref()),
                                    SET(set_switching_vol_ref(U8(v), true)), 1, 100)),
    measuring(SCPI_UNIT_OHM, value(":POWer:SWITch:RDS[?]", Kind::text, GET(get_switching_rds_on()),
                                   SET(set_switching_rds_on(v, true)))),
    measuring(SCPI_UNIT_VOLT, value(":POWer:SWITch:VCE[?]", Kind::text, GET(get_switching_vce_sat()),
                                    SET(set_switching_vce_sat(v, true)))),
    call(":POWer:SWITch:APPLy", APPLY(4)),
    choice(":POWer:SLEW:SOURce[?]", kVI, GET(get_slew_rate_edge()), SET(set_slew_rate_edge(U8(v), true))),
    choice(":POWer:SLEW:POLarity[?]", kPolarity, GET(get_slew_rate_edge()), SET(set_slew_rate_edge(U8(v), true))),
    call(":POWer:SLEW:APPLy", APPLY(5)),
    choice(":POWer:SOA:FAILed:OPERate[?]", kFailedOp, GET(get_soa_failed_op()), SET(set_soa_failed_op(U8(v), true))),
    measuring(SCPI_UNIT_VOLT,
              value(":POWer:SOA:VOLTage:MIN[?]", Kind::text, GET(get_soa_x_min()), SET(set_soa_x_min(v, true)))),
    measuring(SCPI_UNIT_VOLT,
              value(":POWer:SOA:VOLTage:MAX[?]", Kind::text, GET(get_soa_x_max()), SET(set_soa_x_max(v, true)))),
    measuring(SCPI_UNIT_AMPER,
              value(":POWer:SOA:CURRent:MIN[?]", Kind::text, GET(get_soa_y_min()), SET(set_soa_y_min(v, true)))),
    measuring(SCPI_UNIT_AMPER,
              value(":POWer:SOA:CURRent:MAX[?]", Kind::text, GET(get_soa_y_max()), SET(set_soa_y_max(v, true)))),
    choice(":POWer:SOA:MASK:TYPe[?]", kMaskType, GET(get_soa_mask_type()), SET(set_soa_mask_type(U8(v), true))),
    measuring(SCPI_UNIT_VOLT,
              value(":POWer:SOA:LIMit:VOLTage[?]", Kind::text, GET(get_soa_vol_lim()), SET(set_soa_vol_lim(v, true)))),
    measuring(SCPI_UNIT_AMPER,
              value(":POWer:SOA:LIMit:CURRent[?]", Kind::text, GET(get_soa_cur_lim()), SET(set_soa_cur_lim(v, true)))),
    measuring(SCPI_UNIT_WATT, value(":POWer:SOA:LIMit:POWer[?]", Kind::text, GET(get_soa_power_lim()),
                                    SET(set_soa_power_lim(v, true)))),
    measuring(SCPI_QTY_TEXT, custom(":POWer:SOA:CUSTom:CREate[?]", soa_custom_create)),
    measuring(SCPI_QTY_TEXT, custom(":POWer:SOA:CUSTom:LOAD[?]", soa_custom_load)),
    measuring(SCPI_QTY_TEXT, custom(":POWer:SOA:CUSTom:SAVe[?]", soa_custom_save)),
    measuring(SCPI_QTY_NONE, custom(":POWer:SOA:RESet", soa_reset)),
    call(":POWer:SOA:APPLy", APPLY(6)),
    measuring(SCPI_QTY_NONE, custom(":POWer:SOA:DATA?", soa_data)),
    choice(":POWer:MODulation:REFSource[?]", kVI, GET(get_modulation_src()), SET(set_modulation_src(U8(v), true))),
    choice(":POWer:MODulation:TYPe[?]", kModulation, GET(get_modulation_type()),
           SET(set_modulation_type(U8(v), true))),
    call(":POWer:MODulation:APPLy", APPLY(7)),
    measuring(SCPI_QTY_NONE, custom(":POWer:MODulation:DATA?", modulation_data)),
    measuring(SCPI_UNIT_SECOND, value(":POWer:RIPPle:DURation[?]", Kind::text, GET(get_ripple_duration()),
                                      SET(set_ripple_duration(v, true)))),
    choice(":POWer:RIPPle:SOURce[?]", kVI, GET(get_ripple_src()), SET(set_ripple_src(U8(v), true))),
    call(":POWer:RIPPle:APPLy", APPLY(8)),
    choice(":POWer:TURNtime:MODe[?]", kTestType, GET(get_turn_onoff_test_type()),
           SET(set_turn_onoff_test_type(U8(v), true))),
    choice(":POWer:TURNtime:TYPe[?]", kInputType, GET(get_turn_onoff_input_type()),
           SET(set_turn_onoff_input_type(U8(v), true))),
    measuring(SCPI_UNIT_VOLT, value(":POWer:TURNtime:INPut:MAXVoltage[?]", Kind::text, GET(get_turn_onoff_max_vin()),
                                    SET(set_turn_onoff_max_vin(v, true)))),
    measuring(SCPI_UNIT_VOLT, value(":POWer:TURNtime:OUTPut:VOLTage[?]", Kind::text, GET(get_turn_onoff_steady_vout()),
                                    SET(set_turn_onoff_steady_vout(v, true)))),
    measuring(SCPI_UNIT_SECOND, value(":POWer:TURNtime:DURation[?]", Kind::text, GET(get_turn_onoff_duration()),
                                      SET(set_turn_onoff_duration(v, true)))),
    call(":POWer:TURNtime:APPLy", APPLY(9)),
};
constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];
static_assert(kRowCount == 63, "the group has 63 entries");

// ---------------------------------------------------------------- shared skeleton

void set_text(scpi_value_t* value, const std::string& s) {
    scpi_value_set_string(value, s.data(), static_cast<unsigned>(s.size()));
}

std::string sci(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", v);
    return buf;
}

int run_row(const Row& r, scpi_context_t* ctx, int op, scpi_value_t* value) {
    PA& p = pa();
    if (r.kind == Kind::custom)
        return r.own(ctx, op, value);
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        const double v = r.get(p);
        switch (r.kind) {
        case Kind::choice: scpi_value_set_enum(value, static_cast<int>(v)); return 1;
        case Kind::number:
        case Kind::whole: scpi_value_set_double(value, v, 0); return 1;
        case Kind::integer: scpi_value_set_int(value, static_cast<int>(v), 0); return 1;
        case Kind::text: {
            char buf[40];
            const int n = std::snprintf(buf, sizeof buf, "%e\n", v);
            scpi_value_set_string(value, buf, static_cast<unsigned>(n));
            return 1;
        }
        default: return 1;
        }
    }
    scpi_main_lock lk(r.pattern);
    if (!lk.owns_lock())
        return -1;
    if (r.kind == Kind::choice) {
        int v = 0;
        if (!scpi_param_get_enum(ctx, 0, &v)) {
            scpi_error_push(ctx, kErrDataOutOfRange);
            return -1;
        }
        r.set(p, v);
        return 1;
    }
    double v = 0;
    if (!scpi_param_get_double(ctx, 0, &v) || std::isnan(v)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    if (r.kind == Kind::whole || r.kind == Kind::integer)
        v = std::clamp(std::trunc(std::max(v, 0.0)), r.lo, r.hi);
    r.set(p, v);
    return 1;
}

template <std::size_t I>
int row_handler(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return run_row(kRows[I], ctx, op, value);
}

// Every callback changes prepared state (items, plots, steps, counters): all of them
// serialise with the acquisition loop.
template <std::size_t I>
int row_callback(scpi_context_t*, const scpi_cmd_entry_t*) {
    scpi_main_lock lk(kRows[I].pattern);
    if (!lk.owns_lock())
        return -1;
    kRows[I].call(pa());
    return 1;
}

template <std::size_t I>
constexpr scpi_cmd_entry_t entry_of() {
    const Row& r = kRows[I];
    if (r.kind == Kind::call)
        return {r.pattern, &row_callback<I>, nullptr, 0, 0, nullptr, 0, nullptr, 0};
    const std::uint32_t flags = r.kind == Kind::custom ? r.flags : r.choices ? SCPI_FLAG_CHOICE : SCPI_FLAG_VALUE;
    return {r.pattern, scpi_dispatch, &row_handler<I>, flags, r.choice_count, r.choices, 0, nullptr, r.quantity};
}

template <std::size_t... I>
constexpr std::array<scpi_cmd_entry_t, sizeof...(I) + 1> make_table(std::index_sequence<I...>) {
    return {{entry_of<I>()..., scpi_cmd_entry_t{nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0}}};
}

const std::array<scpi_cmd_entry_t, kRowCount + 1> kTable = make_table(std::make_index_sequence<kRowCount>{});

// ---------------------------------------------------------------- harmonics

const char* const kStandards[4] = {"IEC61000-3-2 A", "IEC61000-3-2 B", "IEC61000-3-2 C", "IEC61000-3-2 D"};

// Runs with the verdict byte set passed every order; the others failed.
struct HarmonicRuns {
    std::uint32_t pass, fail, total;
};
HarmonicRuns runs_of(const harmonics_record& r) { return {r.flagged_runs, r.clear_runs, r.runs}; }

int harmonics_fail(scpi_context_t* ctx, int, scpi_value_t* value) {
    if (!count_is(ctx, 0))
        return -1;
    const HarmonicRuns h = runs_of(pa().get_harmonics_result());
    scpi_value_set_int(value, h.total != 0 ? static_cast<int>(h.fail) : 0, 0);
    return 1;
}

int harmonics_status(scpi_context_t* ctx, int, scpi_value_t* value) {
    if (!count_is(ctx, 0))
        return -1;
    const HarmonicRuns h = runs_of(pa().get_harmonics_result());
    set_text(value, h.total == 0 ? "UNTested" : h.fail != 0 ? "FAIL" : "PASS");
    return 1;
}

const char* order_status(std::int32_t s) {
    switch (s) {
    case 1: return "FAIL";
    case 2: return "PASS";
    case 0: return "NON SPEC";
    default: return "*";
    }
}

int harmonics_data(scpi_context_t* ctx, int, scpi_value_t* value) {
    if (!count_is(ctx, 0))
        return -1;
    const harmonics_record r = pa().get_harmonics_result();
    const HarmonicRuns h = runs_of(r);
    const pa_harmonics_block& b = r.block;
    std::string body = "HARMONICS,";
    body += r.standard < 4 ? kStandards[r.standard] : "---";
    body += ",";
    body += h.total == 0 ? "*" : h.fail != 0 ? "FAIL" : "PASS";
    body += "," + sci(b.thd) + "," + sci(b.fundamental) + ",";
    const bool class_d = r.standard == 3;
    for (int n = 0; n < PA_HARMONICS; ++n) {
        float v[6] = {b.amplitude[n], b.limit[n], b.margin[n], b.relative[n], b.relative_limit[n], b.relative_margin[n]};
        if (v[0] == 0)
            std::fill(v, v + 6, kNoValue);
        if (v[1] == 0)
            v[1] = v[2] = kNoValue;
        if (v[3] == 0)
            v[3] = kNoValue;
        if (v[4] == 0)
            v[4] = v[5] = kNoValue;
        body += std::to_string(n + 1);
        for (int k = 0; k < (class_d ? 6 : 3); ++k)
            body += "," + sci(v[k]);
        // Each order's row is a line of its own.
        body += std::string(",") + order_status(b.status[n]) + "\n";
    }
    char head[16];
    std::snprintf(head, sizeof head, "#9%09u", static_cast<unsigned>(body.size()));
    set_text(value, head + body + "\n");
    return 1;
}

// ---------------------------------------------------------------- items and statistics

bool is_item(int id) { return id >= PA::kFirstItem && id <= PA::kLastItem; }

// A copy of the first displayed record of the item (false when none is displayed).
bool displayed_item(int id, stMeasureCustomParam* out) {
    kel_meas_control& m = kel_meas_control::instance();
    if (!m.model())
        return false;
    for (const auto& p : m.get_item_list())
        if (p->item == id)
            return m.copy_item(p->item, p->src1, p->src2, out);
    return false;
}

int inrush_data(scpi_context_t* ctx, int, scpi_value_t* value) {
    if (!count_is(ctx, 0))
        return -1;
    float v = kNoValue;
    kel_meas_control& m = kel_meas_control::instance();
    if (m.model())
        for (const auto& p : m.get_item_list()) {
            stMeasureCustomParam c(p->item, p->src1, p->src2, false, 1);
            if (p->item == 67 && m.copy_item(p->item, p->src1, p->src2, &c) && c.valid)
                v = c.value;
        }
    scpi_value_set_double(value, v, 0);
    return 1;
}

int item_value(scpi_context_t* ctx, int, scpi_value_t* value) {
    if (!count_is(ctx, 1))
        return -1;
    int id = 0;
    if (!scpi_param_get_enum(ctx, 0, &id) || !is_item(id)) {
        // No result item (a statistic's name, or none known): the client still gets its line,
        // the no-value marker, and the queue says why.
        scpi_error_push(ctx, kErrIllegalParameter);
        scpi_value_set_double(value, kNoValue, 0);
        return 1;
    }
    stMeasureCustomParam c(static_cast<std::uint8_t>(id), 0, 0, false, 1);
    scpi_value_set_double(value, displayed_item(id, &c) && c.valid ? c.value : kNoValue, 0);
    return 1;
}

int statistic_item(scpi_context_t* ctx, int, scpi_value_t* value) {
    if (!count_is(ctx, 2))
        return -1;
    int stat = 0, id = 0;
    if (!scpi_param_get_enum(ctx, 0, &stat) || !scpi_param_get_enum(ctx, 1, &id) || !is_item(id)) {
        scpi_error_push(ctx, kErrIllegalParameter);
        scpi_value_set_double(value, kNoValue, 0);
        return 1;
    }
    stMeasureCustomParam c(static_cast<std::uint8_t>(id), 0, 0, false, 1);
    float v = kNoValue;
    if (displayed_item(id, &c)) {
        const osc::MeasStatistics& s = c.statistics;
        switch (stat) {
        case 84: v = c.valid ? c.value : kNoValue; break;
        case 85: v = s.max; break;
        case 86: v = s.min; break;
        case 87: v = s.mean; break;
        case 88: v = s.deviation; break;
        default: break;
        }
    }
    scpi_value_set_double(value, v, 0);
    return 1;
}

int histogram_result(scpi_context_t* ctx, int, scpi_value_t* value) {
    int id = 0;
    if (!scpi_param_get_enum(ctx, 0, &id) || !is_item(id)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    long long count = 0, mode_count = 0;
    float f[7];  // maximum, minimum, range, mean, median, mode, deviation
    std::fill(f, f + 7, kNoValue);
    kel_meas_control& m = kel_meas_control::instance();
    stMeasureCustomParam c(static_cast<std::uint8_t>(id), 0, 0, false, 1);
    if (m.model() && m.get_stati_is_on() && displayed_item(id, &c) && c.statistics.count != 0) {
        const osc::MeasStatistics& s = c.statistics;
        count = s.count;
        float mode = kNoValue, median = kNoValue;
        long long best = 0, run = 0;
        for (const auto& [v, n] : s.histogram) {
            if (n > best) {
                best = n;
                mode = v;
            }
            run += n;
            if (median == kNoValue && static_cast<double>(run) >= static_cast<double>(count) / 2)
                median = v;
        }
        mode_count = best;
        f[0] = s.max;
        f[1] = s.min;
        f[2] = s.max - s.min;
        f[3] = s.mean;
        f[4] = median;
        f[5] = mode;
        f[6] = s.deviation;
    }
    std::string body = "HISTOGRAM," + std::to_string(count) + "," + std::to_string(mode_count);
    for (float x : f)
        body += "," + sci(x);
    char head[16];
    std::snprintf(head, sizeof head, "#9%09u", static_cast<unsigned>(body.size()));
    set_text(value, head + body + "\n");
    return 1;
}

int soa_reset(scpi_context_t*, int, scpi_value_t*) {
    scpi_main_lock lk("scpi_power_soa_reset");
    if (!lk.owns_lock())
        return -1;
    pa().reset_soa_statistics();
    return 1;
}

int soa_data(scpi_context_t* ctx, int, scpi_value_t* value) {
    if (!count_is(ctx, 0))
        return -1;
    const soa_statistics s = pa().get_soa_statistics();
    char line[100];
    const int n = std::snprintf(line, sizeof line, "%u,%u,%u,%s,\n", s.passes, s.failures, s.tests,
                                s.failures != 0 ? "FAIL" : "PASS");
    scpi_value_set_string(value, line, static_cast<unsigned>(n));
    return 1;
}

int modulation_data(scpi_context_t* ctx, int, scpi_value_t* value) {
    if (!count_is(ctx, 0))
        return -1;
    char line[256];
    int n = 0;
    kel_meas_control& m = kel_meas_control::instance();
    const MeasTrend t = m.model() ? m.get_trend(MEAS_TREND_SLOT) : MeasTrend{};
    if (t.valid) {
        const double lo = std::min(t.first.value, t.second.value), hi = std::max(t.first.value, t.second.value);
        n = std::snprintf(line, sizeof line, "%e,%e,%e,\n", lo, hi, static_cast<double>(t.summary));
    } else {
        n = std::snprintf(line, sizeof line, "%s,%s,%s,\n", "---", "---", "---");
    }
    scpi_value_set_string(value, line, static_cast<unsigned>(n));
    return 1;
}

// ---------------------------------------------------------------- custom SOA mask

// The point block of a mask, sized before anything is written: refused whole (-225) when it
// does not fit the reply.
int soa_point_block(scpi_context_t* ctx, const std::vector<soa_mask_point>& points) {
    std::string body = "\nPoints,X(V),Y(A),\n";
    char row[96];
    int k = 1;
    for (const soa_mask_point& p : points) {
        const int n = std::snprintf(row, sizeof row, "%d,%e,%e,\n", k++, static_cast<double>(p.voltage),
                                    static_cast<double>(p.current));
        body.append(row, static_cast<std::size_t>(n));
    }
    char* dst = scpi_block_begin(ctx, body.size());
    if (!dst)
        return -1;
    std::memcpy(dst, body.data(), body.size());
    return scpi_block_end(ctx, body.size(), true);
}

// The lines after the first: "number, X, Y"; false for a line without numeric X and Y.
bool parse_points(const char* text, std::vector<soa_mask_point>* out) {
    const char* line = std::strchr(text, '\n');
    while (line && *++line) {
        const char* end = std::strchr(line, '\n');
        const std::string l(line, end ? static_cast<std::size_t>(end - line) : std::strlen(line));
        line = end;
        if (l.find_first_not_of(" \t\r") == std::string::npos)
            continue;  // an empty line (the text's own end)
        const std::size_t c1 = l.find(',');
        const std::size_t c2 = c1 == std::string::npos ? c1 : l.find(',', c1 + 1);
        if (c2 == std::string::npos)
            return false;
        char* e1 = nullptr;
        char* e2 = nullptr;
        const char* xs = l.c_str() + c1 + 1;
        const char* ys = l.c_str() + c2 + 1;
        const float x = std::strtof(xs, &e1);
        const float y = std::strtof(ys, &e2);
        if (e1 == xs || e2 == ys || !std::isfinite(x) || !std::isfinite(y))
            return false;
        out->push_back({x, y});
    }
    return true;
}

int soa_custom_create(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    scpi_main_lock lk("scpi_power_soa_custom_create");
    if (!lk.owns_lock())
        return -1;
    if (op == 0)
        return soa_point_block(ctx, pa().get_soa_mask_points(false));
    std::vector<char> text(SCPI_INPUT_LIMIT + 1);
    if (!scpi_param_get_string(ctx, 0, text.data(), text.size())) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    std::vector<soa_mask_point> points;
    if (!parse_points(text.data(), &points) || !pa().check_soa_mask(points)) {
        WARNING_PRINT("Error: soa_mask is not closed and non-overlapping\n");
        prompt(kPromptInvalidMask);
        scpi_error_push(ctx, kErrSettingsConflict);
        return -1;
    }
    pa().save_soa_mask(points);
    WARNING_PRINT("save ok!\n");
    prompt(kPromptSaveSuccess);
    return 1;
}

// The file of a LOAD or SAVe set (caller holds the main lock): its name as given, folder and
// file; false with the error queued for a query form, a wrong count or an unusable name.
struct FileTarget {
    std::string name, path, dir, file;
};
bool file_target(scpi_context_t* ctx, int op, FileTarget* t) {
    if (op == 0) {
        scpi_error_push(ctx, kErrSettingsConflict);
        return false;
    }
    if (!count_is(ctx, 1))
        return false;
    t->path = scpi_remote_file_parameter(ctx, &t->name);
    if (t->path.empty())
        return false;
    const std::size_t slash = t->path.rfind('/');
    t->dir = t->path.substr(0, slash);
    t->file = t->path.substr(slash + 1);
    return true;
}

int soa_custom_load(scpi_context_t* ctx, int op, scpi_value_t*) {
    scpi_main_lock lk("scpi_power_soa_custom_load");
    FileTarget t;
    if (!lk.owns_lock() || !file_target(ctx, op, &t))
        return -1;
    // Whether anything has that name (opening it to find out would wait for good on a FIFO).
    struct stat st {};
    const bool exists = ::stat(t.path.c_str(), &st) == 0;
    std::vector<soa_mask_point> points;
    if (!pa().read_soa_mask(&points, t.dir.c_str(), t.file.c_str())) {
        prompt(kPromptLoadFail);
        scpi_error_push(ctx, exists ? kErrSettingsConflict : kErrFileNotFound);
        return -1;
    }
    // A loaded mask must pass the same check as a created one.
    if (!pa().check_soa_mask(points)) {
        prompt(kPromptInvalidMask);
        scpi_error_push(ctx, kErrSettingsConflict);
        return -1;
    }
    pa().save_soa_mask(points);
    prompt(kPromptLoadSuccess);
    return 1;
}

int soa_custom_save(scpi_context_t* ctx, int op, scpi_value_t*) {
    scpi_main_lock lk("scpi_power_soa_custom_save");
    FileTarget t;
    if (!lk.owns_lock() || !file_target(ctx, op, &t))
        return -1;
    if (pa().write_soa_mask(pa().get_soa_mask_points(false), t.dir.c_str(), t.file.c_str()) != 0) {
        prompt(kPromptSaveFail);
        scpi_error_push(ctx, kErrMassStorage);
        return -1;
    }
    show_prompt_with_text(kPromptSavePath, t.name.c_str(), 2, PROMPT_LEVEL_AUTO, 5);
    return 1;
}

} // namespace

void scpi_cmd_power_register() {
    static scpi_cmd_group group(":POWer", kTable.data(), 0);
}
