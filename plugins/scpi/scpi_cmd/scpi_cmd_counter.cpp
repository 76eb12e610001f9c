// The ":COUNter" table over the counter control. Every command but the source choice acts on
// the readout of the current source. Sets take "mtxMainThread"; queries read copies of the
// readout records, taken whole under the readouts' lock.
#include "plugins/scpi/scpi_cmd/scpi_cmd_counter.h"

#include "core/counter/kel_counter_control.h"
#include "core/measure/kel_meas_control.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_meas_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/scpi_cmd/scpi_stat_block.h"
#include "plugins/scpi/parser/scpi_units.h"

#include <algorithm>
#include <cmath>

using namespace scpi_record_cmd;

namespace {

constexpr int kCurrentAttempts = 1001;

const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kSource[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3}, {"TRIGger", 4},
                                 {"CHAN1", 0},    {"CHAN2", 1},    {"CHAN3", 2},    {"CHAN4", 3},    {"TRIG", 4}};
const scpi_choice_t kMode[] = {{"FREQuency", 0}, {"PERiod", 1}, {"TOTalize", 2},
                               {"FREQ", 0},      {"PER", 1},    {"TOT", 2}};
const scpi_choice_t kStatistic[] = {{"CURRent", 0}, {"MAXimum", 1}, {"MINimum", 2}, {"AVERages", 3}, {"DEViation", 4},
                                    {"CURR", 0},    {"MAX", 1},     {"MIN", 2},     {"AVER", 3},     {"DEV", 4}};

kel_counter_control& counter() { return kel_counter_control::instance(); }
int src() { return counter().get_src(); }

// A switch-on the result area refuses (no free tile) keeps its prompt and is reported.
int switch_on_checked(scpi_context_t* ctx, int readout) {
    counter().set_dis_switch(readout, true, true);
    return counter().get_dis_switch(readout) ? 1 : refuse(ctx);
}

int scpi_counter_switch(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return meter_setting(
        ctx, op, value, __func__, [](scpi_value_t* r) { scpi_value_set_enum(r, counter().get_dis_switch(src()) ? 1 : 0); },
        [ctx](double v) {
            if (v == 0) {
                counter().set_dis_switch(src(), false, true);
                return 1;
            }
            return switch_on_checked(ctx, src());
        });
}

int scpi_counter_src(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return meter_setting(
        ctx, op, value, __func__, [](scpi_value_t* r) { scpi_value_set_enum(r, src()); },
        [](double v) {
            counter().set_src(static_cast<std::uint8_t>(v), true);
            return 1;
        });
}

int scpi_counter_mode(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return meter_setting(
        ctx, op, value, __func__, [](scpi_value_t* r) { scpi_value_set_enum(r, counter().get_mode(src())); },
        [](double v) {
            counter().set_mode(src(), static_cast<std::uint8_t>(v), true);
            return 1;
        });
}

int scpi_counter_interval(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return meter_setting(
        ctx, op, value, __func__, [](scpi_value_t* r) { scpi_value_set_double(r, counter().get_refresh_time(), 0); },
        [](double v) {
            counter().set_refresh_time(true, v);
            return 1;
        });
}

int scpi_counter_effective(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return meter_setting(
        ctx, op, value, __func__, [](scpi_value_t* r) { scpi_value_set_int(r, counter().get_effective_digits(), 0); },
        [](double v) {
            const double d = std::clamp(std::trunc(v), 3.0, 7.0);
            counter().set_effective_digits(static_cast<std::uint8_t>(d), true);
            return 1;
        });
}

int scpi_counter_current(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (op != 0 || !count_is(ctx, 0))
        return -1;
    const int s = src();
    if (!counter().get_dis_switch(s)) {
        // Only the switch-on changes the instrument; the polling below holds no lock.
        scpi_main_lock lk(__func__);
        if (!lk.owns_lock())
            return -1;
        if (!counter().get_dis_switch(s) && switch_on_checked(ctx, s) < 0)
            return -1;
    }
    double v = SCPI_NO_VALUE;
    for (int i = 0; i < kCurrentAttempts; ++i) {
        const CounterReadout r = counter().get_readout(s);
        if (r.valid) {
            v = r.value;
            break;
        }
        if (i + 1 < kCurrentAttempts)
            osc::sleep_us(1000);
    }
    scpi_value_set_double(value, v, 0);
    return 1;
}

int scpi_counter_statistic(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return meter_statistic(ctx, op, value, counter().get_readout(src()));
}

int scpi_counter_histogram(scpi_context_t* ctx, int op, scpi_value_t*) {
    return meter_histogram(ctx, op, counter().get_readout(src()), kel_meas_control::instance().get_stati_is_on());
}

int scpi_counter_clear(scpi_context_t*, const scpi_cmd_entry_t*) {
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    counter().reset_readout(src());
    return 1;
}


const scpi_cmd_entry_t kTable[] = {
    choice_entry(":COUNter:ENABle[?]", scpi_counter_switch, kSwitch),
    choice_entry(":COUNter:SOURce[?]", scpi_counter_src, kSource),
    choice_entry(":COUNter:MODe[?]", scpi_counter_mode, kMode),
    scpi_measuring(SCPI_UNIT_SECOND, value_entry(":COUNter:INTerval[?]", scpi_counter_interval)),
    scpi_measuring(SCPI_QTY_COUNT, value_entry(":COUNter:EFFective:DIGits[?]", scpi_counter_effective)),
    scpi_measuring(SCPI_QTY_NONE, value_entry(":COUNter:CURRent?", scpi_counter_current)),
    choice_entry(":COUNter:STATistic[?]", scpi_counter_statistic, kStatistic),
    scpi_measuring(SCPI_QTY_NONE, value_entry(":COUNter:STATistic:HISTogram:RESult[?]", scpi_counter_histogram)),
    {":COUNter:CLEar", scpi_counter_clear, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_counter_register() {
    static scpi_cmd_group group(":COUNter", kTable);
}
