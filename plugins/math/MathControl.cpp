#include "plugins/math/MathControl.h"

#include "core/channel_order/ChannelOrder.h"
#include "data/sys_param/DataCellIO.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "base/console_log.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Lives for the process: observers and the settings registry keep its cells.
MathControl* g_math = nullptr;
std::atomic<void (*)()> g_cursor_time_switch{nullptr};

// The display record has 125 points per division: 1.25e14 / (ps per division) is its rate.
constexpr double kPointsPerDivPs = 1.25e14;

// Unit kinds of a channel's unit setting.
enum Kind { kV = 0, kA = 1, kW = 2 };

struct UnitRow {
    int op;  // 2 multiply, 3 divide
    int u1, u2;
    int unit, with_seconds;
};

constexpr UnitRow kUnitTable[] = {
    {2, kV, kV, 5, 36},   {2, kV, kA, 16, 20},  {2, kA, kV, 16, 20},  {2, kA, kA, 13, 37},
    {3, kW, kV, 12, 14},  {3, kW, kA, 3, 7},    {3, kA, kA, 19, 38},  {3, kV, kV, 6, 39},
    {3, kA, kV, 17, 40},  {3, kV, kA, 18, 41},
};

int unit_kind(int src) {
    YControl* y = get_y_controller();
    YModel* m = y && src >= 0 && src <= 15 ? y->get_model(src) : nullptr;
    return m ? m->get_unit() : 0;
}

double main_scale_ps(int ch) {
    XControl* x = get_x_controller();
    return x ? x->get_scale_value(ch, false) : 0.0;
}

} // namespace

MathControl::MathControl() {
    static const char* const kNames[kChannels] = {"MATH1", "MATH2", "MATH3", "MATH4"};
    for (int i = 0; i < kChannels; ++i)
        models_[i] = std::make_unique<MathModel>(kNames[i]);
    indep_cell_ = newDataCellIO<unsigned char>(CELL_STORE_EEPROM, "math_indep_win", &indep_win_, 0, 0, 255,
                                               clamp_to_limits<unsigned char>);
    active_cell_ = newDataCellIO<short>(CELL_STORE_EEPROM, "math_active_ch", &active_ch_, 4, 4, 7,
                                        clamp_to_limits<short>);
}

MathControl::~MathControl() {
    delete indep_cell_;
    delete active_cell_;
}

MathModel* MathControl::model(int ch) const {
    return ch >= kFirst && ch < kFirst + kChannels ? models_[ch - kFirst].get() : nullptr;
}

#define MATH_BYTE_CELL(getter, setter, binder, cell)                                  \
    int MathControl::setter(int ch, int v, bool notify) {                             \
        MathModel* m = model(ch);                                                     \
        return m ? m->set_u8(cell, static_cast<std::uint8_t>(std::clamp(v, 0, 255)), notify) : 0; \
    }                                                                                 \
    int MathControl::getter(int ch) {                                                 \
        MathModel* m = model(ch);                                                     \
        return m ? m->get_u8(cell) : 0;                                               \
    }                                                                                 \
    void MathControl::binder(int ch, kel_obj* o) {                                    \
        if (MathModel* m = model(ch))                                                 \
            m->bind(cell, o);                                                         \
    }

MATH_BYTE_CELL(get_math_type, set_math_type, bind_math_type, MathCell::type)
MATH_BYTE_CELL(get_src1, set_src1, bind_src1, MathCell::src1)
MATH_BYTE_CELL(get_src2, set_src2, bind_src2, MathCell::src2)
#undef MATH_BYTE_CELL

int MathControl::set_base_opt(int ch, int v, bool notify) {
    MathModel* m = model(ch);
    if (!m)
        return 0;
    const int r = m->set_u8(MathCell::base_opt, static_cast<std::uint8_t>(std::clamp(v, 0, 255)), notify);
    if (YControl* y = get_y_controller())
        y->adjust_scale(ch, 0);
    return r;
}
int MathControl::get_base_opt(int ch) {
    MathModel* m = model(ch);
    return m ? m->get_u8(MathCell::base_opt) : 0;
}
void MathControl::bind_base_opt(int ch, kel_obj* o) {
    if (MathModel* m = model(ch))
        m->bind(MathCell::base_opt, o);
}

int MathControl::set_filter_type(int ch, int v, bool notify) {
    MathModel* m = model(ch);
    return m ? m->set_filter_type(static_cast<Math_FILTER_TYPE>(v), notify) : 0;
}
int MathControl::get_filter_type(int ch) {
    MathModel* m = model(ch);
    return m ? static_cast<int>(m->get_filter_type()) : 0;
}
void MathControl::bind_filter_type(int ch, kel_obj* o) {
    if (MathModel* m = model(ch))
        m->bind(MathCell::filter_type, o);
}

int MathControl::get_filter_coeff_low(int ch) {
    MathModel* m = model(ch);
    return m ? m->get_u8(MathCell::filter_coeff_low) : 0;
}
int MathControl::get_filter_coeff_high(int ch) {
    MathModel* m = model(ch);
    return m ? m->get_u8(MathCell::filter_coeff_high) : 0;
}
double MathControl::get_filter_freq_low(int ch) {
    MathModel* m = model(ch);
    return m ? m->get_filter_freq(0) : 0.0;
}
double MathControl::get_filter_freq_high(int ch) {
    MathModel* m = model(ch);
    return m ? m->get_filter_freq(1) : 0.0;
}
void MathControl::bind_filter_freq_low(int ch, kel_obj* o) {
    if (MathModel* m = model(ch))
        m->bind(MathCell::filter_freq_low, o);
}
void MathControl::bind_filter_freq_high(int ch, kel_obj* o) {
    if (MathModel* m = model(ch))
        m->bind(MathCell::filter_freq_high, o);
}

int MathControl::set_expression(int ch, const char* text, std::uint32_t length, bool notify) {
    MathModel* m = model(ch);
    return m && text && length ? m->set_expression(text, length, notify) : 0;
}
int MathControl::get_expression(int ch, char* dest, std::uint32_t length) {
    MathModel* m = model(ch);
    return m && dest && length ? m->get_expression(dest, length) : 0;
}
int MathControl::set_expression_unit(int ch, const char* text, std::uint32_t length, bool notify) {
    MathModel* m = model(ch);
    return m && text && length ? m->set_expression_unit(text, length, notify) : 0;
}
int MathControl::get_expression_unit(int ch, char* dest, std::uint32_t length) {
    MathModel* m = model(ch);
    return m && dest && length ? m->get_expression_unit(dest, length) : 0;
}
void MathControl::bind_expression_unit(int ch, kel_obj* o) {
    if (MathModel* m = model(ch))
        m->bind(MathCell::expression_unit, o);
}

int MathControl::set_advance_range(int ch, int v, bool notify) {
    MathModel* m = model(ch);
    if (!m)
        return 0;
    // The range between the cursors needs time cursors; the cursor control switches them.
    if (v == 1) {
        if (void (*to_time)() = g_cursor_time_switch.load())
            to_time();
        WARNING_PRINT("MathControl::set_advance_range: set CURSOR_MODE_TIME...\n");
    }
    return m->set_u8(MathCell::advance_range, static_cast<std::uint8_t>(std::clamp(v, 0, 255)), notify);
}
int MathControl::get_advance_range(int ch) {
    MathModel* m = model(ch);
    return m ? m->get_u8(MathCell::advance_range) : 0;
}
void MathControl::bind_advance_range(int ch, kel_obj* o) {
    if (MathModel* m = model(ch))
        m->bind(MathCell::advance_range, o);
}

int MathControl::set_math_active_ch(int v, bool notify) {
    return active_cell_->set(static_cast<short>(std::clamp(v, -32768, 32767)), notify);
}
int MathControl::get_math_active_ch() { return active_cell_->get(); }
void MathControl::bind_math_active_ch(kel_obj* o) { active_cell_->bind(o); }
int MathControl::set_math_indep_win(int v, bool notify) {
    return indep_cell_->set(static_cast<unsigned char>(std::clamp(v, 0, 255)), notify);
}
int MathControl::get_math_indep_win() { return indep_cell_->get(); }
void MathControl::bind_math_indep_win(kel_obj* o) { indep_cell_->bind(o); }

void MathControl::set_auto_scale_request(int ch, int v) {
    if (model(ch))
        auto_scale_[ch - kFirst] = static_cast<std::uint8_t>(v);
}
int MathControl::get_auto_scale_request(int ch) const { return model(ch) ? auto_scale_[ch - kFirst] : 0; }

int MathControl::get_math_unit(int ch, bool seconds) {
    MathModel* m = model(ch);
    if (!m)
        return 0;
    YControl* y = get_y_controller();
    const int s1 = m->get_u8(MathCell::src1);
    switch (m->get_u8(MathCell::type)) {
    case 1:
        return 23;  // the user's unit text is shown instead
    case 2:
        return y ? y->get_unit(s1, false) : 0;
    case 0: {
        const int op = m->get_u8(MathCell::base_opt);
        const int u1 = unit_kind(s1);
        const int u2 = unit_kind(m->get_u8(MathCell::src2));
        if (op <= 1)
            return u1 == u2 && y ? y->get_unit(s1, false) : 0;
        for (const UnitRow& r : kUnitTable)
            if (r.op == op && r.u1 == u1 && r.u2 == u2)
                return seconds ? r.with_seconds : r.unit;
        return 0;
    }
    default:
        return 0;
    }
}

double MathControl::get_filter_nyquist() {
    const double t = main_scale_ps(ChannelOrder::instance().get_current_channel());
    return t > 0 ? kPointsPerDivPs / t / 2 : 0.0;
}

void MathControl::get_filter_high_range(double* max, double* min) {
    const double n = get_filter_nyquist();
    if (max)
        *max = n * 99 / 100;
    if (min)
        *min = n * 2 / 100;
}

void MathControl::get_filter_low_range(double* max, double* min) {
    const double n = get_filter_nyquist();
    if (max)
        *max = n * 98 / 100;
    if (min)
        *min = n / 100;
}

int MathControl::update_filter_freq_low(int ch, bool notify) {
    MathModel* m = model(ch);
    if (!m)
        return 0;
    const double t0 = main_scale_ps(0);
    const double hz = t0 > 0 ? kPointsPerDivPs / t0 * 0.5 * m->get_u8(MathCell::filter_coeff_low) / 100 : 0.0;
    m->set_filter_freq(0, hz, notify);
    return 1;
}

int MathControl::update_filter_freq_high(int ch, bool notify) {
    MathModel* m = model(ch);
    if (!m)
        return 0;
    const double t0 = main_scale_ps(0);
    const double hz = t0 > 0 ? kPointsPerDivPs / t0 * 0.5 * m->get_u8(MathCell::filter_coeff_high) / 100 : 0.0;
    m->set_filter_freq(1, hz, notify);
    return 1;
}

int MathControl::step_filter_coeff(int ch, int delta, int which, bool notify) {
    MathModel* m = model(ch);
    if (!m)
        return 0;
    const int d = static_cast<std::int16_t>(delta);
    int low = m->get_u8(MathCell::filter_coeff_low);
    int high = m->get_u8(MathCell::filter_coeff_high);
    if (which == 1) {
        high = std::clamp(high + d, 2, 99);
        if (low >= high)
            low = high - 1;
    } else {
        low = std::clamp(low + d, 1, 98);
        if (high <= low)
            high = low + 1;
    }
    m->set_u8(MathCell::filter_coeff_low, static_cast<std::uint8_t>(low), notify);
    m->set_u8(MathCell::filter_coeff_high, static_cast<std::uint8_t>(high), notify);
    update_filter_freq_low(ch, notify);
    update_filter_freq_high(ch, notify);
    return 1;
}

int MathControl::set_filter_freq(int ch, int which, bool notify, double hz) {
    MathModel* m = model(ch);
    const double n = get_filter_nyquist();
    if (!m || !(n > 0) || std::isnan(hz))
        return 0;
    const double f = std::clamp(hz, n / 100, n * 99 / 100);
    const int p = std::clamp(static_cast<int>(std::trunc(f / n * 100)), 1, 99);
    const int cur = m->get_u8(which == 1 ? MathCell::filter_coeff_high : MathCell::filter_coeff_low);
    return step_filter_coeff(ch, p - cur, which, notify);
}

int math_controller_init() {
    if (!g_math)
        g_math = new MathControl();
    return g_math ? 1 : 0;
}

MathControl* get_math_controller() {
    if (!g_math)
        ERROR_PRINT("math_control is nullptr\r\n");
    return g_math;
}

void set_math_cursor_time_switch(void (*switch_to_time)()) { g_cursor_time_switch.store(switch_to_time); }

bool math_controller_exists() { return g_math != nullptr; }

void math_controller_destroy_for_test() {
    delete g_math;
    g_math = nullptr;
}
