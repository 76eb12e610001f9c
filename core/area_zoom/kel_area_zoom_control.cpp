#include "core/area_zoom/kel_area_zoom_control.h"

#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/HW_TaskManager.h"
#include "data/language/PromptManager.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/XModel.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "base/console_log.h"
#include "core/area_zoom/kel_area_trans.h"
#include "core/horizontal/x_scale_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kTimeLimit = 1e6;
constexpr double kMinCodes = 4000.0 / 256;  // 15.625
constexpr double kLowCode = 48, kHighCode = 4048;
constexpr int kPromptLimit = 49;  // "MSG_WARNING_LIMIT"
constexpr int kMaxRatioLog = 8;   // 256

int cur() { return ChannelOrder::instance().get_current_channel(); }

double main_scale() {
    XControl* x = get_x_controller();
    return x ? x->get_scale_time(cur(), false) : 0;
}

// Main screen time (8 divisions), seconds.
double screen_time() { return main_scale() / 1e12 * 8; }

// To the nearest whole picosecond, an exact half downwards.
double round_ps(double ps) { return std::ceil(ps - 0.5); }

} // namespace

kel_area_zoom_control& kel_area_zoom_control::get_instance() {
    static auto* z = new kel_area_zoom_control();  // lives for the process
    return *z;
}

void kel_area_zoom_control::init() {
    if (left_cell_)
        return;
    auto cell = [](const char* name, double* value, double def, double lo, double hi) {
        return newDataCellIO<double>(CELL_STORE_VOLATILE, name, value, def, lo, hi, clamp_to_limits<double>);
    };
    left_cell_.reset(cell("zoom_left_time", &v_.left, 0.0, -kTimeLimit, kTimeLimit));
    right_cell_.reset(cell("zoom_right_time", &v_.right, 0.0, -kTimeLimit, kTimeLimit));
    top_v_cell_.reset(cell("zoom_top_voltage", &v_.top_v, 0.0, -kTimeLimit, kTimeLimit));
    bottom_v_cell_.reset(cell("zoom_bottom_voltage", &v_.bottom_v, 0.0, -kTimeLimit, kTimeLimit));
    top_cell_.reset(cell("zoom_top_adc", &v_.top, 3048.0, 0.0, 4096.0));
    bottom_cell_.reset(cell("zoom_bottom_adc", &v_.bottom, 1048.0, 0.0, 4096.0));
    publish();
}

void kel_area_zoom_control::reset_for_test() {
    kel_area_zoom_control& z = get_instance();
    z.reset_switch_ = -1;
    if (!z.left_cell_)
        return;
    for (auto* c : {&z.left_cell_, &z.right_cell_, &z.top_v_cell_, &z.bottom_v_cell_, &z.top_cell_, &z.bottom_cell_})
        (*c)->set(*(*c)->default_value(), false);
    z.publish();
}

void kel_area_zoom_control::publish() {
    const double top = get_top_adc(), bottom = get_bottom_adc();
    std::lock_guard<std::mutex> lk(mtx_);
    pub_top_ = top;
    pub_bottom_ = bottom;
}

double kel_area_zoom_control::get_left_time() { return left_cell_ ? left_cell_->get() : 0; }
double kel_area_zoom_control::get_right_time() { return right_cell_ ? right_cell_->get() : 0; }
double kel_area_zoom_control::get_top_adc() { return top_cell_ ? top_cell_->get() : 3048; }
double kel_area_zoom_control::get_bottom_adc() { return bottom_cell_ ? bottom_cell_->get() : 1048; }
double kel_area_zoom_control::get_top_voltage() { return get_voltage_from_y_adc(cur(), get_top_adc()); }
double kel_area_zoom_control::get_bottom_voltage() { return get_voltage_from_y_adc(cur(), get_bottom_adc()); }
double kel_area_zoom_control::get_left_pos() { return get_x_from_time(cur(), get_left_time()); }
double kel_area_zoom_control::get_right_pos() { return get_x_from_time(cur(), get_right_time()); }
double kel_area_zoom_control::get_hor_mul() { return screen_time() / (get_right_time() - get_left_time()); }
double kel_area_zoom_control::get_max_hor_mul() { return main_scale() / 500; }

double kel_area_zoom_control::get_ver_mul() {
    std::lock_guard<std::mutex> lk(mtx_);
    return 4000 / (pub_top_ - pub_bottom_);
}

double kel_area_zoom_control::get_y_offset(double pos) {
    double top, bottom;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        top = pub_top_;
        bottom = pub_bottom_;
    }
    const double mid = (top + bottom) / 2 - 2048;
    const double gain = 4000 / (top - bottom);
    const double result = (pos - mid) * gain - pos;
    DEBUG_PRINT("zoom_debug top_adc = %f, buttom_adc = %f\r\n", top, bottom);
    DEBUG_PRINT("zoom_debug wve_pos = %f, window_mid = %f, gain = %f, ..offset= %f\r\n", pos, mid, gain, result);
    return result;
}

// ---- time edges --------------------------------------------------------------------------

void kel_area_zoom_control::set_left_time(double t, bool notify, bool apply) {
    if (!left_cell_)
        return;
    const double sl = get_screen_left_time(), sr = get_screen_right_time();
    const double e = (sr - sl) / 256;
    t = t > sr ? sr : t < sl ? sl : t;
    const double r = get_right_time();
    if (t > r - e)
        t = r - e;
    left_cell_->set(t, notify);
    if (get_hor_mul() > get_max_hor_mul())
        left_cell_->set(r - screen_time() / get_max_hor_mul(), notify);
    if (apply)
        update_hw();
}

void kel_area_zoom_control::set_right_time(double t, bool notify, bool apply) {
    if (!right_cell_)
        return;
    const double sl = get_screen_left_time(), sr = get_screen_right_time();
    const double e = (sr - sl) / 256;
    t = t > sr ? sr : t < sl ? sl : t;
    const double l = get_left_time();
    if (t < l + e)
        t = l + e;
    right_cell_->set(t, notify);
    if (get_hor_mul() > get_max_hor_mul())
        right_cell_->set(l + screen_time() / get_max_hor_mul(), notify);
    if (apply)
        update_hw();
}

void kel_area_zoom_control::move_left(double columns, bool notify, bool apply) {
    set_left_time(get_left_time() + get_time_from_x_delta(cur(), columns), notify, apply);
}

void kel_area_zoom_control::move_right(double columns, bool notify) {
    set_right_time(get_right_time() + get_time_from_x_delta(cur(), columns), notify, true);
}

void kel_area_zoom_control::move_horizontal(double columns, bool notify) {
    // The leading edge first, so the trailing one is not clamped against it.
    if (columns < 1) {
        move_left(columns, notify, false);
        move_right(columns, notify);
    } else {
        move_right(columns, notify);
        move_left(columns, notify, notify);
    }
}

void kel_area_zoom_control::set_area_time(double left, double right, bool notify, bool apply) {
    if (right < get_left_time()) {
        set_left_time(left, notify, apply);
        set_right_time(right, notify, apply);
    } else {
        set_right_time(right, notify, apply);
        set_left_time(left, notify, apply);
    }
}

void kel_area_zoom_control::set_hor_mul(double x, bool notify) {
    if (!left_cell_)
        return;
    const double m = get_max_hor_mul();
    double left, right;
    if (x > m && m != 1)
        x = m;
    if ((x > m && m == 1) || x == 1) {
        left = get_screen_left_time();
        right = get_screen_right_time();
    } else {
        const double c = (get_left_time() + get_right_time()) / 2;
        const double h = screen_time() / 2 / x;
        left = c - h;
        right = c + h;
    }
    // Both written first, so neither setter clamps against the old window.
    left_cell_->set(left, false);
    right_cell_->set(right, false);
    set_left_time(left, notify, true);
    set_right_time(right, notify, true);
}

void kel_area_zoom_control::step_hor_mul(int step, bool notify) {
    const double c = std::trunc(get_hor_mul() + 0.5);
    const int n = c <= 1 ? 0 : static_cast<int>(std::floor(std::log2(c)));
    const int d = step + n;
    if (d >= 0 && d <= kMaxRatioLog) {
        set_hor_mul(std::ldexp(1.0, d), notify);
        return;
    }
    show_prompt(kPromptLimit, 2, PROMPT_LEVEL_AUTO, 5);
    set_hor_mul(d < 0 ? 1 : 256, notify);
}

// ---- code edges --------------------------------------------------------------------------

void kel_area_zoom_control::write_top(double code, bool notify) {
    if (!top_cell_)
        return;
    code = std::clamp(code, kLowCode, kHighCode);
    top_cell_->set(std::max(code, get_bottom_adc() + kMinCodes), notify);
    publish();
    hw_push_command(kHwCmdAcquire);
}

void kel_area_zoom_control::write_bottom(double code, bool notify) {
    if (!bottom_cell_)
        return;
    code = std::clamp(code, kLowCode, kHighCode);
    bottom_cell_->set(std::min(code, get_top_adc() - kMinCodes), notify);
    publish();
    hw_push_command(kHwCmdAcquire);
}

void kel_area_zoom_control::set_top_adc(double code, bool notify) { write_top(code, notify); }
void kel_area_zoom_control::set_bottom_adc(double code, bool notify) { write_bottom(code, notify); }

void kel_area_zoom_control::set_top_voltage(double v, bool notify) {
    if (top_v_cell_)
        top_v_cell_->set(v, notify);
    set_top_adc(get_y_adc_from_voltage(cur(), v), notify);
}

void kel_area_zoom_control::set_bottom_voltage(double v, bool notify) {
    if (bottom_v_cell_)
        bottom_v_cell_->set(v, notify);
    set_bottom_adc(get_y_adc_from_voltage(cur(), v), notify);
}

void kel_area_zoom_control::move_top(double codes, bool notify) { set_top_adc(get_top_adc() + codes, notify); }
void kel_area_zoom_control::move_bottom(double codes, bool notify) {
    set_bottom_adc(get_bottom_adc() + codes, notify);
}
void kel_area_zoom_control::move_vertical(double codes, bool notify) {
    move_top(codes, notify);
    move_bottom(codes, notify);
}

void kel_area_zoom_control::set_ver_mul(double m, bool notify) {
    if (m == 1) {
        set_top_adc(kHighCode, notify);
        set_bottom_adc(kLowCode, notify);
        return;
    }
    const double c = (get_top_adc() + get_bottom_adc()) / 2, h = 2000 / m;
    set_top_adc(c + h, notify);
    set_bottom_adc(c - h, notify);
}

void kel_area_zoom_control::step_ver_mul(int step, bool notify) {
    const double c = std::trunc(4000 / (get_top_adc() - get_bottom_adc()) + 0.5);
    const int n = c <= 1 ? 0 : static_cast<int>(std::floor(std::log2(c)));
    const int d = step + n;
    double ratio;
    if (d < 0 || d > kMaxRatioLog) {
        show_prompt(kPromptLimit, 2, PROMPT_LEVEL_AUTO, 5);
        ratio = d < 0 ? 1 : 256;
    } else {
        ratio = std::ldexp(1.0, d);
    }
    set_ver_mul(ratio, notify);
}

// ---- window and timebase -----------------------------------------------------------------

void kel_area_zoom_control::default_win(bool notify) {
    if (!left_cell_)
        return;
    const int ch = cur();
    XControl* x = get_x_controller();
    const double d = get_time_from_x_delta(ch, 125);
    const double centre = x ? x->get_time(ch, false) / 1e12 : 0;
    right_cell_->set(centre + 2 * d, notify);
    left_cell_->set(centre - 2 * d, notify);
    update_hw();
    set_hor_mul(2.5, true);
    top_cell_->set(std::max(get_bottom_adc() + kMinCodes, 3048.0), true);
    publish();
    hw_push_command(kHwCmdAcquire);
    bottom_cell_->set(std::min(get_top_adc() - kMinCodes, 1048.0), true);
    publish();
    hw_push_command(kHwCmdAcquire);
}

void kel_area_zoom_control::reset_for_switch(bool on) {
    const int state = on ? 1 : 0;
    if (reset_switch_.exchange(state) == state)
        return;
    default_win(false);
    update_hw();
}

void kel_area_zoom_control::follow_main_timebase() {
    XControl* x = get_x_controller();
    if (!left_cell_ || !x)
        return;
    const double s = main_scale();
    if (s <= 0 || s == applied_main_ps_.load())
        return;
    const double sl = get_screen_left_time(), sr = get_screen_right_time();
    const double w = std::min(get_right_time() - get_left_time(), sr - sl);
    double left = std::max(get_left_time(), sl), right = left + w;
    if (right > sr) {
        right = sr;
        left = sr - w;
    }
    // Both written first, so neither setter clamps against the old window.
    left_cell_->set(left, false);
    right_cell_->set(right, false);
    set_left_time(left, true, false);
    set_right_time(right, true, true);
}

void kel_area_zoom_control::update_hw() {
    XControl* x = get_x_controller();
    if (!x)
        return;
    const int ch = cur();
    const double l = get_left_time(), r = get_right_time();
    const double s_main = x->get_scale_time(ch, false);
    const double s = round_ps(s_main);
    const double t = s * 8 / 1e12;
    if (t <= 0)
        return;
    applied_main_ps_.store(s_main);
    const double z = round_ps((r - l) * s / t);
    const int i = find_scale_index(z);
    const double d = z - get_scale_table_time(i);
    int fine = 0;
    if (std::fabs(d) > 1e-12) {
        // In floating point: a decade's thousandth is below 1 ps for the fastest rows.
        const double unit = get_scale_table_time(3 * ((i - 1) / 3)) / 1000.0;
        fine = unit > 0 ? static_cast<int>(std::ceil(d / unit)) : 0;
    }
    x->set_scale_index(ch, i, true, true);
    x->set_fine(ch, fine, true, true);
    const double s_zoom = x->get_scale_time(ch, true);
    const double e = (s_zoom - z) * 8 / 1e12;
    const double delay_ps = (l + r + e) / 2 * 1e12;
    const auto centre = static_cast<std::int64_t>(
        std::trunc(delay_ps * 125 / s_main + static_cast<double>(x->get_depth(ch, false))));
    const auto width = static_cast<std::int64_t>(std::trunc(s_zoom * 1000 / s_main));
    const int point = x->time_to_point(s_zoom, delay_ps);
    // The acquisition thread reads the zoom record: written under the timebase's record lock.
    x->set_zoom_window(ch, static_cast<std::int16_t>(std::clamp<std::int64_t>(centre, -32768, 32767)),
                       static_cast<std::int16_t>(std::clamp<std::int64_t>(width, -32768, 32767)), point);
    x->set_depth(ch, point, true, true);
    x->set_time(ch, true, true, delay_ps);
    DEBUG_PRINT("fpga_reg: zoom scale %d fine %d centre %lld width %lld point %d time %f\r\n", i, fine,
                static_cast<long long>(centre), static_cast<long long>(width), point, delay_ps);
    hw_push_command(kHwCmdZoomWindow);
}

int kel_area_zoom_control::bind_left_time(kel_obj* obj) { return left_cell_ ? left_cell_->bind(obj) : -1; }
int kel_area_zoom_control::bind_right_time(kel_obj* obj) { return right_cell_ ? right_cell_->bind(obj) : -1; }

void kel_area_zoom_control::bind_time_edges(kel_obj* obj) {
    bind_left_time(obj);
    bind_right_time(obj);
}

void kel_area_zoom_control::bind_code_edges(kel_obj* obj) {
    if (top_cell_)
        top_cell_->bind(obj);
    if (bottom_cell_)
        bottom_cell_->bind(obj);
}
