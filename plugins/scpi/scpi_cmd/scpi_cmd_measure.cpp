// The ":MEASure" table over the measurement control. Sets take "mtxMainThread"; the statistics
// sets also take "mtx_lvgl" inside it (the result area redraws from them). Queries take no lock:
// records are copied under the measurement engine's mutex by the control. The two blocking
// queries (an item value, the snapshot) wait at most two seconds for the next snapshot and
// carry their own sources, so ports asking at once do not take each other's values.
#include "plugins/scpi/scpi_cmd/scpi_cmd_measure.h"

#include "core/counter/kel_counter_control.h"
#include "plugins/dvm/kel_dvm_control.h"
#include "core/measure/kel_meas_control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_meas_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/scpi_cmd/scpi_stat_block.h"
#include "plugins/scpi/parser/scpi_units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

using namespace scpi_record_cmd;

namespace {

constexpr int kSourceBase = 84;
constexpr int kStatisticBase = 106;
constexpr int kItemCount = 56;
constexpr int kNamedSources = 8;  // CH1..CH4, MATH1..MATH4

// Items 0..55, then the sources (84..91) and the statistics (106..110): every parameter of
// the item commands is a name of this one list.
const scpi_choice_t kItems[] = {
    {"VMAX", 0},       {"VMIN", 1},       {"VPP", 2},        {"VTOP", 3},       {"VBASe", 4},
    {"VAMP", 5},       {"VMID", 6},       {"VAVG", 7},       {"PVAVg", 8},      {"VRMS", 9},
    {"PVRMs", 10},     {"ACRMs", 11},     {"PACRms", 12},    {"MARea", 13},     {"MPARea", 14},
    {"PMARea", 15},    {"NMARea", 16},    {"PMPArea", 17},   {"NMPArea", 18},   {"POVershoot", 19},
    {"NOVershoot", 20}, {"PPReshoot", 21}, {"NPReshoot", 22}, {"PERiod", 23},    {"FREQuency", 24},
    {"RTIMe", 25},     {"FTIMe", 26},     {"PWIDth", 27},    {"NWIDth", 28},    {"PDUTy", 29},
    {"NDUTy", 30},     {"PPULses", 31},   {"NPULses", 32},   {"PEDGes", 33},    {"NEDGes", 34},
    {"BWIDTh", 35},    {"BINTerval", 36}, {"BPERiod", 37},   {"BCYCles", 38},   {"ARRAtio", 39},
    {"ARPRatio", 40},  {"STIMe", 41},     {"HTIMe", 42},     {"SHRAtio", 43},   {"FRFR", 44},
    {"FRFF", 45},      {"FFFR", 46},      {"FFFF", 47},      {"FRLF", 48},      {"FRLR", 49},
    {"FFLR", 50},      {"FFLF", 51},      {"RRDElay", 52},   {"FFDElay", 53},   {"RRPHase", 54},
    {"FFPHase", 55},   {"CHANnel1", 84},  {"CHANnel2", 85},  {"CHANnel3", 86},  {"CHANnel4", 87},
    {"CHAN1", 84},     {"CHAN2", 85},     {"CHAN3", 86},     {"CHAN4", 87},     {"MATH1", 88},
    {"MATH2", 89},     {"MATH3", 90},     {"MATH4", 91},     {"CURRent", 106},  {"MAXimum", 107},
    {"MINimum", 108},  {"AVERages", 109}, {"DEViation", 110},
};
static_assert(sizeof kItems / sizeof kItems[0] == 73, "73 item-list rows");

const scpi_choice_t kSources[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3},
                                  {"CHAN1", 0},    {"CHAN2", 1},    {"CHAN3", 2},    {"CHAN4", 3},
                                  {"MATH1", 4},    {"MATH2", 5},    {"MATH3", 6},    {"MATH4", 7}};
const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kThresholdType[] = {{"PERCentage", 0}, {"ABSolute", 1}};
const scpi_choice_t kRange[] = {{"SCReen", 0}, {"CURSor", 1}};
const scpi_choice_t kAmpMethod[] = {{"AUTO", 0}, {"MANual", 1}};
const scpi_choice_t kTopMethod[] = {{"HISTogram", 0}, {"MAX", 1}};
const scpi_choice_t kBaseMethod[] = {{"HISTogram", 0}, {"MIN", 1}};
const scpi_choice_t kIdleLevel[] = {{"LOW", 0}, {"HIGH", 1}};
const scpi_choice_t kEdge[] = {{"POSitive", 0}, {"NEGative", 1}, {"ANY", 2}};
const scpi_choice_t kRmsUnit[] = {{"RMS", 0}, {"DBM", 1}, {"DB", 2}};

kel_meas_control& meas() { return kel_meas_control::instance(); }

// "mtxMainThread" for the change; "mtx_lvgl" inside it where the result area redraws at once.
struct SetLocks {
    SetLocks(const char* site, bool ui) : main(site) {
        if (ui && main.owns_lock())
            lvgl.emplace(mtx_lvgl, "mtx_lvgl", site);
    }
    bool ok() const { return main.owns_lock(); }
    scpi_main_lock main;
    std::optional<named_lock<timed_recursive_mutex>> lvgl;
};

struct ItemRef {
    std::uint8_t item = 0, src1 = 0, src2 = 0;
};

// Item and one or two sources from parameters first.. (the item list's values). A name that
// is no item or no source is refused with -222: it would otherwise end with nothing done and
// nothing said.
bool read_item(scpi_context_t* ctx, int first, ItemRef* out) {
    int item = 0, s1 = 0, s2 = 0;
    const bool two = scpi_param_count_is(ctx, first + 3);
    if (!scpi_param_get_enum(ctx, first, &item) || !scpi_param_get_enum(ctx, first + 1, &s1) ||
        (two && !scpi_param_get_enum(ctx, first + 2, &s2)))
        return refuse(ctx, kErrDataOutOfRange), false;
    if (!two)
        s2 = s1;
    // Only the source names (84..91) are sources: a statistic name such as MAXimum would
    // otherwise land on a digital channel's number.
    const auto is_source = [](int v) { return v >= kSourceBase && v < kSourceBase + kNamedSources; };
    if (item < 0 || item >= kItemCount || !is_source(s1) || !is_source(s2))
        return refuse(ctx, kErrDataOutOfRange), false;
    *out = {static_cast<std::uint8_t>(item), static_cast<std::uint8_t>(s1 - kSourceBase),
            static_cast<std::uint8_t>(s2 - kSourceBase)};
    return true;
}

bool count_in(scpi_context_t* ctx, int a, int b) {
    if (scpi_param_count_in(ctx, a, b))
        return true;
    scpi_error_push(ctx, kErrListLength);
    return false;
}

void switch_display_on() {
    if (!meas().get_meas_is_on())
        meas().set_meas_is_on(true, true);
}

// Adds the item unless it is displayed; a full result area shows its prompt and the command
// reports the refusal (-221) rather than success.
int add_item(scpi_context_t* ctx, const ItemRef& r) {
    if (meas().is_item_in_list(r.item, r.src1, r.src2))
        return 1;
    if (!meas().has_free_tiles(1))
        return refuse(ctx);
    meas().add_item(r.item, r.src1, r.src2);
    return 1;
}

int number(scpi_value_t* value, double v) {
    scpi_value_set_double(value, v, 0);
    return 1;
}

// ---- plain settings ---------------------------------------------------------------------

struct Setting {
    const char* pattern;
    bool ui_lock;
    long long (*get)();
    void (*set)(double v);
    bool is_number;
};

#define M_GET(expr) []() -> long long { return static_cast<long long>(meas().expr); }

int run_setting(const Setting& s, scpi_context_t* ctx, int op, scpi_value_t* value, double (*get_number)()) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        if (s.is_number)
            return number(value, get_number());
        scpi_value_set_enum(value, static_cast<int>(s.get()));
        return 1;
    }
    double v = 0;
    if (s.is_number) {
        if (!read_double(ctx, &v))
            return -1; // the reader queued -222 itself
        if (std::isnan(v))
            return refuse(ctx, kErrDataOutOfRange);
    } else {
        int e = 0;
        if (!read_enum(ctx, &e))
            return -1;
        v = e;
    }
    SetLocks lk(s.pattern, s.ui_lock);
    if (!lk.ok())
        return -1;
    s.set(v);
    return 1;
}

template <const Setting& S>
int choice_setting(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return run_setting(S, ctx, op, value, nullptr);
}
template <const Setting& S, double (*Get)()>
int number_setting(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return run_setting(S, ctx, op, value, Get);
}

std::uint8_t u8(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

constexpr Setting kStatDisplay{"scpi_measure_stat_display", true, M_GET(get_stati_is_on()),
                               [](double v) { meas().set_stati_is_on(v != 0, true); }, false};
constexpr Setting kStatUnlimit{"scpi_measure_stat_unlimit", true, M_GET(get_stati_unlimit()),
                               [](double v) { meas().set_stati_unlimit(v != 0, true); }, false};
// A whole count, limited before it is narrowed to the cell's 16 bits.
constexpr Setting kStatCount{"scpi_measure_stat_count", true, nullptr,
                             [](double v) {
                                 meas().set_stati_max_count(
                                     static_cast<std::uint16_t>(std::clamp(std::trunc(v), 10.0, 10000.0)), true);
                             },
                             true};
constexpr Setting kThreshType{"scpi_measure_thresh_type", false, M_GET(get_threshold_type()),
                              [](double v) { meas().set_threshold_type(u8(v), true); }, false};
constexpr Setting kRangeSetting{"scpi_measure_window", false, M_GET(get_meas_area()),
                                [](double v) { meas().set_meas_area(u8(v), true); }, false};
constexpr Setting kAmpType{"scpi_measure_amp_method", false, M_GET(get_ampl_method()),
                           [](double v) { meas().set_ampl_method(u8(v), true); }, false};
constexpr Setting kTop{"scpi_measure_top_method", false, M_GET(get_top_method()),
                       [](double v) { meas().set_top_method(u8(v), true); }, false};
constexpr Setting kBase{"scpi_measure_base_method", false, M_GET(get_base_method()),
                        [](double v) { meas().set_base_method(u8(v), true); }, false};
constexpr Setting kBurstTime{"scpi_measure_burst_time", false, nullptr,
                             [](double v) { meas().set_burst_free_time(v, true); }, true};
constexpr Setting kBurstLevel{"scpi_measure_burst_level", false, M_GET(get_burst_free_level()),
                              [](double v) { meas().set_burst_free_level(u8(v), true); }, false};
constexpr Setting kClockEdge{"scpi_measure_sh_clock_edge", false, M_GET(get_setup_hold_clk_edge()),
                             [](double v) { meas().set_setup_hold_clk_edge(u8(v), true); }, false};
constexpr Setting kDataEdge{"scpi_measure_sh_data_edge", false, M_GET(get_setup_hold_data_edge()),
                            [](double v) { meas().set_setup_hold_data_edge(u8(v), true); }, false};
constexpr Setting kRmsUnitSetting{"scpi_measure_rms_unit", false, M_GET(get_rms_unit()),
                                  [](double v) { meas().set_rms_unit(u8(v), true); }, false};
constexpr Setting kRmsRef{"scpi_measure_rms_ref", false, nullptr,
                          [](double v) { meas().set_rms_db_ref_val(v, true); }, true};

double stat_count() { return meas().get_stati_max_count(); }
double burst_time() { return meas().get_burst_free_time(); }
double rms_ref() { return meas().get_rms_db_ref_val(); }

// ---- commands with their own rules ------------------------------------------------------

int scpi_measure_clear(scpi_context_t*, const scpi_cmd_entry_t*) {
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    for (int i = 0; i < kel_counter_control::kReadouts; ++i)
        kel_counter_control::instance().set_dis_switch(i, false, true);
    for (int i = 0; i < kel_dvm_control::kReadouts; ++i)
        kel_dvm_control::instance().set_dis_switch(i, false, true);
    meas().clear_items();
    return 1;
}

int scpi_measure_stat_reset(scpi_context_t*, const scpi_cmd_entry_t*) {
    SetLocks lk(__func__, true);
    if (!lk.ok())
        return -1;
    meas().reapply_stati_unlimit();
    return 1;
}

int scpi_measure_data(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (!count_is(ctx, 1))
        return -1;
    int src = 0;
    if (!read_enum(ctx, &src))
        return -1;
    if (src < 0 || src >= 8)
        return refuse(ctx, kErrDataOutOfRange);
    if (op == 1) {
        scpi_main_lock lk(__func__);
        if (!lk.owns_lock())
            return -1;
        meas().set_snap_src(static_cast<std::uint8_t>(src), true);
        meas().set_snap_is_on(true, true);
        return 1;
    }
    MeasSnapshotEntry entries[MEAS_SNAPSHOT_COUNT] = {};
    meas().measure_snapshot_items(static_cast<std::uint8_t>(src), entries, MEAS_SNAPSHOT_COUNT);
    std::string payload;
    char item[40];
    for (const MeasSnapshotEntry& e : entries) {
        std::snprintf(item, sizeof item, "%.6e,", e.valid ? static_cast<double>(e.value) : SCPI_NO_VALUE);
        payload += item;
    }
    return scpi_payload_block_reply(ctx, payload);
}

int scpi_measure_item(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_in(ctx, 2, 3))
        return -1;
    if (op == 1) {
        scpi_main_lock lk(__func__);
        if (!lk.owns_lock())
            return -1;
        switch_display_on();
        ItemRef r;
        if (!read_item(ctx, 0, &r))
            return -1;
        return add_item(ctx, r);
    }
    ItemRef r;
    if (!read_item(ctx, 0, &r))
        return -1;
    float v = static_cast<float>(SCPI_NO_VALUE);
    meas().measure_item_now(r.item, r.src1, r.src2, &v);
    return number(value, v);
}

int scpi_measure_stat_item(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (op == 1) {
        if (!count_in(ctx, 2, 3))
            return -1;
        SetLocks lk(__func__, true);
        if (!lk.ok())
            return -1;
        switch_display_on();
        meas().set_stati_is_on(true, true);
        ItemRef r;
        if (!read_item(ctx, 0, &r))
            return -1;
        return add_item(ctx, r);
    }
    if (!count_in(ctx, 3, 4))
        return -1;
    int statistic = 0;
    if (!scpi_param_get_enum(ctx, 0, &statistic))
        return refuse(ctx, kErrDataOutOfRange);
    ItemRef r;
    if (!read_item(ctx, 1, &r))
        return -1;
    stMeasureCustomParam p(r.item, r.src1, r.src2, false, 1);
    if (!meas().copy_item(r.item, r.src1, r.src2, &p))
        return number(value, SCPI_NO_VALUE);
    const osc::MeasStatistics& s = p.statistics;
    double v = SCPI_NO_VALUE;
    switch (statistic - kStatisticBase) {
    case 0: v = p.valid ? s.current : SCPI_NO_VALUE; break;
    case 1: v = s.max; break;
    case 2: v = s.min; break;
    case 3: v = s.mean; break;
    case 4: v = s.deviation; break;
    default: break;
    }
    return number(value, v);
}

int scpi_measure_histogram(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 0 || !count_in(ctx, 2, 3))
        return -1;
    ItemRef r;
    if (!read_item(ctx, 0, &r))
        return -1;
    stMeasureCustomParam p(r.item, r.src1, r.src2, false, 1);
    const bool found = meas().get_stati_is_on() && meas().copy_item(r.item, r.src1, r.src2, &p);
    return scpi_stat_histogram_reply(ctx, found ? &p.statistics : nullptr);
}

int scpi_measure_thresh_def(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op == 0)  // nothing to answer: say so rather than leave the client waiting
        return refuse(ctx, kErrDataOutOfRange);
    if (!count_is(ctx, 1))
        return -1;
    int src = 0;
    if (!read_enum(ctx, &src))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    meas().reset_thresholds(static_cast<std::uint8_t>(src), meas().get_threshold_type(), true);
    return 1;
}

// The three levels of a source: absolute values or percentages, as the threshold type says
// when the command starts.
struct Level {
    std::uint8_t (kel_meas_control::*percent)(std::uint8_t);
    double (kel_meas_control::*volts)(std::uint8_t);
    void (kel_meas_control::*set_percent)(std::uint8_t, std::uint8_t, bool);
    void (kel_meas_control::*set_volts)(std::uint8_t, double, bool);
};
constexpr Level kLow{&kel_meas_control::get_threshold_percent_low, &kel_meas_control::get_threshold_value_low,
                     &kel_meas_control::set_threshold_percent_low, &kel_meas_control::set_threshold_value_low};
constexpr Level kMid{&kel_meas_control::get_threshold_percent_mid, &kel_meas_control::get_threshold_value_mid,
                     &kel_meas_control::set_threshold_percent_mid, &kel_meas_control::set_threshold_value_mid};
constexpr Level kHigh{&kel_meas_control::get_threshold_percent_high, &kel_meas_control::get_threshold_value_high,
                      &kel_meas_control::set_threshold_percent_high, &kel_meas_control::set_threshold_value_high};

template <const Level& L>
int scpi_measure_thresh(scpi_context_t* ctx, int op, scpi_value_t* value) {
    const bool absolute = meas().get_threshold_type() == 1;
    if (!count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    int src = 0;
    if (!read_enum(ctx, &src))
        return -1;
    if (src < 0 || src >= 8)
        return refuse(ctx, kErrDataOutOfRange);
    const auto s = static_cast<std::uint8_t>(src);
    if (op == 0)
        return number(value, absolute ? (meas().*L.volts)(s) : (meas().*L.percent)(s));
    double v = 0;
    if (!scpi_param_get_double(ctx, 1, &v) || std::isnan(v))
        return refuse(ctx, kErrDataOutOfRange);
    scpi_main_lock lk("scpi_measure_thresh");
    if (!lk.owns_lock())
        return -1;
    if (absolute)
        (meas().*L.set_volts)(s, v, true);
    else
        (meas().*L.set_percent)(s, u8(std::trunc(v)), true);
    return 1;
}

constexpr scpi_cmd_entry_t direct(const char* p, scpi_callback_t cb) {
    return {p, cb, nullptr, 0, 0, nullptr, 0, nullptr, 0};
}

// Item entries also take numbers, so an item given by number is answered (-222) instead of
// being turned away before its handler sees it.
constexpr std::uint32_t kBoth = SCPI_FLAG_CHOICE | SCPI_FLAG_VALUE;

const scpi_cmd_entry_t kTable[] = {
    direct(":MEASure:CLEar", scpi_measure_clear),
    choice_entry(":MEASure:DATa[?]", scpi_measure_data, kSources),
    scpi_measuring(SCPI_QTY_NONE, choice_entry(":MEASure:ITEM[?]", scpi_measure_item, kItems, kBoth)),
    choice_entry(":MEASure:STATistic:DISPlay[?]", choice_setting<kStatDisplay>, kSwitch),
    choice_entry(":MEASure:STATistic:UNLimited[?]", choice_setting<kStatUnlimit>, kSwitch),
    scpi_measuring(SCPI_QTY_COUNT, value_entry(":MEASure:STATistic:COUNt[?]", number_setting<kStatCount, stat_count>)),
    direct(":MEASure:STATistic:RESet", scpi_measure_stat_reset),
    scpi_measuring(SCPI_QTY_NONE, choice_entry(":MEASure:STATistic:ITEM[?]", scpi_measure_stat_item, kItems, kBoth)),
    scpi_measuring(SCPI_QTY_NONE,
                   choice_entry(":MEASure:STATistic:HISTogram:RESult?", scpi_measure_histogram, kItems, kBoth)),
    choice_entry(":MEASure:THReshold:TYPe[?]", choice_setting<kThreshType>, kThresholdType),
    choice_entry(":MEASure:THReshold:DEFault[?]", scpi_measure_thresh_def, kSources),
    scpi_measuring(SCPI_QTY_FOLLOWS,
                   choice_entry(":MEASure:THReshold:MIN[?]", scpi_measure_thresh<kLow>, kSources, kBoth)),
    scpi_measuring(SCPI_QTY_FOLLOWS,
                   choice_entry(":MEASure:THReshold:MID[?]", scpi_measure_thresh<kMid>, kSources, kBoth)),
    scpi_measuring(SCPI_QTY_FOLLOWS,
                   choice_entry(":MEASure:THReshold:MAX[?]", scpi_measure_thresh<kHigh>, kSources, kBoth)),
    choice_entry(":MEASure:RANGe[?]", choice_setting<kRangeSetting>, kRange),
    choice_entry(":MEASure:AMP:TYPe[?]", choice_setting<kAmpType>, kAmpMethod),
    choice_entry(":MEASure:AMP:MANual:TOP[?]", choice_setting<kTop>, kTopMethod),
    choice_entry(":MEASure:AMP:MANual:BASe[?]", choice_setting<kBase>, kBaseMethod),
    scpi_measuring(SCPI_UNIT_SECOND, value_entry(":MEASure:BURSt:TIMe[?]", number_setting<kBurstTime, burst_time>)),
    choice_entry(":MEASure:BURSt:LEVel[?]", choice_setting<kBurstLevel>, kIdleLevel),
    choice_entry(":MEASure:SH:CLOCk:EDGe[?]", choice_setting<kClockEdge>, kEdge),
    choice_entry(":MEASure:SH:DATA:EDGe[?]", choice_setting<kDataEdge>, kEdge),
    choice_entry(":MEASure:RMS:UNIT[?]", choice_setting<kRmsUnitSetting>, kRmsUnit),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":MEASure:RMS:REF[?]", number_setting<kRmsRef, rms_ref>)),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_measure_register() {
    static scpi_cmd_group group(":MEASure", kTable);
}
