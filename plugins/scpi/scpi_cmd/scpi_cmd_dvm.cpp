// The ":DVM" table over the voltmeter control. The readout commands address the readout that
// "dvm_src" selects. Sets take "mtxMainThread"; queries read the settings, and copies of the
// readout records taken whole under the readouts' lock.
#include "plugins/scpi/scpi_cmd/scpi_cmd_dvm.h"

#include "plugins/dvm/kel_dvm_control.h"
#include "core/measure/kel_meas_control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_meas_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/scpi_cmd/scpi_stat_block.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "platform/mono_clock.h"

using namespace scpi_record_cmd;

namespace {

constexpr int kErrSettingsConflict = -221;
constexpr int kErrDataStale = -230;
constexpr std::int64_t kReadingSlackMs = 1000;
constexpr std::int64_t kReadingPollMs = 20;

const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kSource[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3},
                                 {"CHAN1", 0},    {"CHAN2", 1},    {"CHAN3", 2},    {"CHAN4", 3}};
const scpi_choice_t kMode[] = {{"DC", 0}, {"ACRMs", 1}, {"DCRMs", 2}, {"ACRM", 1}, {"DCRM", 2}};
const scpi_choice_t kPolarity[] = {{"POSitive", 0}, {"NEGative", 1}};
const scpi_choice_t kQualifier[] = {{"INRange", 0}, {"OUTRange", 1}, {"LESSthan", 2}, {"GREaterthan", 3},
                                    {"INR", 0},     {"OUTR", 1},     {"LESS", 2},     {"GRE", 3}};
const scpi_choice_t kStatistic[] = {{"CURRent", 0}, {"MAXimum", 1}, {"MINimum", 2}, {"AVERages", 3}, {"DEViation", 4},
                                    {"CURR", 0},    {"MAX", 1},     {"MIN", 2},     {"AVER", 3},     {"DEV", 4}};

kel_dvm_control& dvm() { return kel_dvm_control::instance(); }
int src() { return dvm().get_src(); }

std::uint8_t u8(double v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// One setting: how the query answers and how the set applies the parameter.
struct Setting {
    void (*query)(scpi_value_t* r);
    int (*set)(scpi_context_t* ctx, double v);
};

template <const Setting& S>
int run(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return meter_setting(ctx, op, value, "scpi_dvm", S.query, [ctx](double v) { return S.set(ctx, v); });
}

#define QUERY_ENUM(expr) [](scpi_value_t* r) { scpi_value_set_enum(r, static_cast<int>(dvm().expr)); }
#define QUERY_NUMBER(expr) [](scpi_value_t* r) { scpi_value_set_double(r, dvm().expr, 0); }
#define APPLY(call) [](scpi_context_t*, double v) { dvm().call; return 1; }

constexpr Setting kEnable{QUERY_ENUM(get_dis_switch(src()) ? 1 : 0), [](scpi_context_t* ctx, double v) {
                              const bool on = v != 0;
                              dvm().set_dis_switch(src(), on, true);
                              // A switch-on the result area refuses keeps its prompt and is reported.
                              return !on || dvm().get_dis_switch(src()) ? 1 : refuse(ctx);
                          }};
constexpr Setting kSourceSetting{QUERY_ENUM(get_src()), APPLY(set_src(u8(v), true))};
constexpr Setting kModeSetting{QUERY_ENUM(get_mode(src())), APPLY(set_mode(src(), u8(v), true))};
constexpr Setting kInterval{QUERY_NUMBER(get_refresh_time()), APPLY(set_refresh_time(true, v))};
constexpr Setting kBeep{QUERY_ENUM(get_beep_switch() ? 1 : 0), APPLY(set_beep_switch(v != 0, true))};
constexpr Setting kAux{QUERY_ENUM(get_aux_switch() ? 1 : 0), APPLY(set_aux_switch(v != 0, true))};
constexpr Setting kPulse{QUERY_NUMBER(get_aux_pulsewidth()), APPLY(set_aux_pulsewidth(true, v))};
constexpr Setting kPolaritySetting{QUERY_ENUM(get_aux_polarity()), APPLY(set_aux_polarity(u8(v), true))};
constexpr Setting kQualifierSetting{QUERY_ENUM(get_limit_condition()), APPLY(set_limit_condition(u8(v), true))};
constexpr Setting kUpper{QUERY_NUMBER(get_upper_limit()), APPLY(set_upper_limit(true, v))};
constexpr Setting kLower{QUERY_NUMBER(get_lower_limit()), APPLY(set_lower_limit(true, v))};

int scpi_dvm_current(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 1)
        return 1;
    const int readout = src();
    DvmReadout r = dvm().get_readout(readout);
    if (!dvm().get_dis_switch(readout)) {
        // Each channel has a readout of its own: the one of the channel just chosen is off.
        scpi_value_set_double(value, SCPI_NO_VALUE, 0);
        scpi_error_push(ctx, kErrSettingsConflict);
        return 1;
    }
    // A readout just switched on, or cleared by a mode change, has its first reading with the
    // next update: waited for (no lock held), as a client asks right after the change.
    const std::int64_t until = osc::mono_ms() + static_cast<std::int64_t>(2000 * dvm().get_refresh_time()) + kReadingSlackMs;
    while (!r.valid && osc::mono_ms() < until && dvm().get_dis_switch(readout)) {
        osc::sleep_ms(kReadingPollMs);
        r = dvm().get_readout(readout);
    }
    scpi_value_set_double(value, r.valid ? static_cast<double>(r.value) : SCPI_NO_VALUE, 0);
    if (!r.valid)
        scpi_error_push(ctx, kErrDataStale);  // the channel is off, or no samples came
    return 1;
}

int scpi_dvm_statistic(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return meter_statistic(ctx, op, value, dvm().get_readout(src()));
}

int scpi_dvm_histogram(scpi_context_t* ctx, int op, scpi_value_t*) {
    return meter_histogram(ctx, op, dvm().get_readout(src()), kel_meas_control::instance().get_stati_is_on());
}


const scpi_cmd_entry_t kTable[] = {
    choice_entry(":DVM:ENABle[?]", run<kEnable>, kSwitch),
    choice_entry(":DVM:SOURce[?]", run<kSourceSetting>, kSource),
    choice_entry(":DVM:MODe[?]", run<kModeSetting>, kMode),
    scpi_measuring(SCPI_UNIT_SECOND, value_entry(":DVM:INTerval[?]", run<kInterval>)),
    choice_entry(":DVM:BEEP[?]", run<kBeep>, kSwitch),
    choice_entry(":DVM:OUTPut:ENABle[?]", run<kAux>, kSwitch),
    scpi_measuring(SCPI_UNIT_SECOND, value_entry(":DVM:OUTPut:TIMe[?]", run<kPulse>)),
    choice_entry(":DVM:OUTPut:POLarity[?]", run<kPolaritySetting>, kPolarity),
    choice_entry(":DVM:QUALifier[?]", run<kQualifierSetting>, kQualifier),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":DVM:UPPer[?]", run<kUpper>)),
    scpi_measuring(SCPI_UNIT_VOLT, value_entry(":DVM:LOWer[?]", run<kLower>)),
    scpi_measuring(SCPI_QTY_NONE, value_entry(":DVM:CURRent[?]", scpi_dvm_current)),
    choice_entry(":DVM:STATistic[?]", scpi_dvm_statistic, kStatistic),
    scpi_measuring(SCPI_QTY_NONE, value_entry(":DVM:STATistic:HISTogram:RESult[?]", scpi_dvm_histogram)),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_dvm_register() {
    static scpi_cmd_group group(":DVM", kTable);
}
