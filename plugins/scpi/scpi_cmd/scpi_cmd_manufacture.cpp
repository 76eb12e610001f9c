// The ":MANUfacture" table. Every row but the enable switch and the save works only while the
// factory calibration window is open; with it closed they fail without an error of their own
// (the parser reports -200), and the status and scale queries look at the window before they
// count parameters. Calibration requests are taken by the calibration core only when no
// calibration runs; the command succeeds either way.
#include "plugins/scpi/scpi_cmd/scpi_cmd_manufacture.h"

#include "core/calibrate/Calibration.h"
#include "core/calibrate/PhyParamCal.h"
#include "base/global_mutexes.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_table_rows.h"
#include "plugins/scpi/scpi_cmd/scpi_factory_services.h"
#include "plugins/scpi/parser/scpi_units.h"

#include <atomic>

using namespace scpi_record_cmd;

namespace {

const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kImpedance[] = {{"1M", 0}, {"50", 1}};
const scpi_choice_t kChannel[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3},
                                  {"CHAN1", 0},    {"CHAN2", 1},    {"CHAN3", 2},    {"CHAN4", 3}};
const scpi_choice_t kPhaseChannel[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3},
                                       {"ALLCHannels", 4}, {"CHAN1", 0}, {"CHAN2", 1},  {"CHAN3", 2},
                                       {"CHAN4", 3}};
constexpr int kAllChannels = 4;
// Vertical scale limits of the calibration in volts per division: the scale table's 0.5 mV,
// 10 V, and 1 V for 50 Ohm.
constexpr double kMinScale = 0.0005;
constexpr double kMaxScale1M = 10.0;
constexpr double kMaxScale50 = 1.0;

// The input impedance the scale limits are given for: 0 1 MOhm (at start), 1 50 Ohm.
std::atomic<std::uint8_t> g_impedance{0};

bool window_open() {
    const auto& s = get_scpi_factory_services();
    return s.factory_window_open && s.factory_window_open();
}

int scpi_manufacture_enable_set(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, window_open() ? 1 : 0);
        return 1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    int on = 0;
    if (!read_enum(ctx, &on))
        return -1;
    const auto& s = get_scpi_factory_services();
    if ((on == 1) == window_open())
        return 1;
    if (!s.toggle_factory_window)
        return -1;
    {
        // The window is made and taken away under the UI lock, after "mtxMainThread".
        named_lock<timed_recursive_mutex> ui(mtx_lvgl, "mtx_lvgl", __func__);
        s.toggle_factory_window();
    }
    if (on == 1 && s.open_factory_mode)
        s.open_factory_mode();
    return 1;
}

int scpi_manufacture_impedance_set(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, g_impedance.load());
        return 1;
    }
    int v = 0;
    if (!read_enum(ctx, &v))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock() || !window_open())
        return -1;
    g_impedance.store(static_cast<std::uint8_t>(v));
    return 1;
}

// The channel of the calibration in progress, or a request for one; `request` gets the value.
template <typename Request>
int calibration_row(scpi_context_t* ctx, int op, scpi_value_t* value, const char* site, Request request) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    Calibration* cal = get_calibration();
    if (op == 0) {
        if (!cal)
            return -1;
        scpi_value_set_enum(value, cal->get_cal_ch());
        return 1;
    }
    int ch = 0;
    if (!read_enum(ctx, &ch))
        return -1;
    scpi_main_lock lk(site);
    if (!lk.owns_lock() || !window_open() || !cal)
        return -1;
    request(cal, ch);
    return 1;
}

int scpi_manufacture_amplitude_cali(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return calibration_row(ctx, op, value, __func__, [](Calibration* c, int ch) { c->request_factory_gain_cali(ch); });
}

int scpi_manufacture_phase_cali(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return calibration_row(ctx, op, value, __func__, [](Calibration* c, int ch) {
        if (ch == kAllChannels)
            c->request_phase_complete();
        else
            c->request_factory_phase_cali(ch);
    });
}

// The window first, then the count: a closed window fails even with a stray parameter.
bool window_query(scpi_context_t* ctx) { return window_open() && count_is(ctx, 0); }

int scpi_manufacture_amplitude_status(scpi_context_t* ctx, int, scpi_value_t* value) {
    Calibration* cal = get_calibration();
    if (!window_query(ctx) || !cal)
        return -1;
    scpi_value_set_int(value, static_cast<int>(cal->get_cal_all_state()), 0);
    return 1;
}

int scpi_manufacture_min_scale(scpi_context_t* ctx, int, scpi_value_t* value) {
    if (!window_query(ctx))
        return -1;
    scpi_value_set_double(value, kMinScale, 0);
    return 1;
}

int scpi_manufacture_max_scale(scpi_context_t* ctx, int, scpi_value_t* value) {
    if (!window_query(ctx))
        return -1;
    scpi_value_set_double(value, g_impedance.load() == 1 ? kMaxScale50 : kMaxScale1M, 0);
    return 1;
}

// States 3..5 mean the phase run has measured; the cell is compared unsigned, so a negative
// value counts as done too.
int scpi_manufacture_phase_status(scpi_context_t* ctx, int, scpi_value_t* value) {
    Calibration* cal = get_calibration();
    if (!window_query(ctx) || !cal)
        return -1;
    scpi_value_set_int(value, static_cast<std::uint16_t>(cal->get_cal_state()) > 2 ? 1 : 0, 0);
    return 1;
}

// A file that could not be written is reported as a failure, not as a save.
int scpi_manufacture_save(scpi_context_t*, const scpi_cmd_entry_t*) {
    Calibration* cal = get_calibration();
    PhyParamCal* images = cal && cal->param_cal() ? cal->param_cal() : &PhyParamCal::instance();
    return images->save_factory_calibration() == 1 ? 1 : -1;
}

constexpr scpi_cmd_entry_t query(const char* pattern, scpi_handler_t h) { return value_entry(pattern, h); }

const scpi_cmd_entry_t kTable[] = {
    choice_entry(":MANUfacture:ENABle[?]", scpi_manufacture_enable_set, kSwitch),
    choice_entry(":MANUfacture:AMPLitude:IMPedance[?]", scpi_manufacture_impedance_set, kImpedance),
    choice_entry(":MANUfacture:AMPLitude[?]", scpi_manufacture_amplitude_cali, kChannel),
    scpi_measuring(SCPI_QTY_NONE, query(":MANUfacture:AMPLitude:STATus?", scpi_manufacture_amplitude_status)),
    scpi_measuring(SCPI_QTY_NONE, query(":MANUfacture:AMPLitude:MIN:SCALe?", scpi_manufacture_min_scale)),
    scpi_measuring(SCPI_QTY_NONE, query(":MANUfacture:AMPLitude:MAX:SCALe?", scpi_manufacture_max_scale)),
    choice_entry(":MANUfacture:PHASe[?]", scpi_manufacture_phase_cali, kPhaseChannel),
    scpi_measuring(SCPI_QTY_NONE, query(":MANUfacture:PHASe:STATus?", scpi_manufacture_phase_status)),
    {":MANUfacture:SAVE", scpi_manufacture_save, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_manufacture_register() {
    static scpi_cmd_group group(":MANUfacture", kTable);
}
