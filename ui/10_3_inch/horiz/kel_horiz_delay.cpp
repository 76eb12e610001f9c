#include "ui/10_3_inch/horiz/kel_horiz_delay.h"

#include "core/channel_order/ChannelOrder.h"
#include "core/horizontal/XControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr uint8_t kTimeSpinKind = 2; // the spin format's time units
constexpr int8_t kLowestDigit = -12;
constexpr double kPsPerSecond = 1e12;
constexpr int kPointsPerDivision = 125;

int channel() { return ChannelOrder::instance().selected(); }

int exponent_of(double v) { return v == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(v)))); }
} // namespace

kel_horiz_delay::kel_horiz_delay(kel_obj* parent, const char* caption, uint8_t layout)
    : kel_spinbox_copy_title(parent, caption, 220, 12, 1, kLowestDigit, kTimeSpinKind, layout) {
    if (XControl* x = get_x_controller())
        for (int ch = 0; ch < 4; ++ch) {
            x->bind_scale(ch, false, this);
            x->bind_depth(ch, false, this);
            x->bind_time(ch, false, this);
        }
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_horiz_delay::cb_position);
    add_event(get_event_update(), this, &kel_horiz_delay::cb_refresh);
    add_event(get_event_keyboard(), this, &kel_horiz_delay::cb_delay_time_input);
    input.title = caption;
    enable_keyboard_input(input, input_text, sizeof input_text);
    refresh();
}

void kel_horiz_delay::update_disp_format(double seconds) {
    XControl* x = get_x_controller();
    const int highest = exponent_of(x->get_delay_left_limit(channel()) / -kPsPerSecond);
    set_max_bit(static_cast<int8_t>(highest));
    set_min_bit(kLowestDigit);
    const int sel = get_sel_bit();
    if (sel > highest || sel <= kLowestDigit - 1)
        set_sel_bit(static_cast<int8_t>(exponent_of(seconds)));
    DEBUG_PRINT("sel_bit=%d\r\n", get_sel_bit());
}

void kel_horiz_delay::refresh() {
    XControl* x = get_x_controller();
    if (!x)
        return;
    const int ch = channel();
    const double t = x->get_time(ch, false);
    update_disp_format(t / kPsPerSecond);
    const int8_t sel = get_sel_bit();
    set_value_quiet(t / kPsPerSecond);
    set_sel_bit(sel);
    last_time = t / kPsPerSecond;
    const double right = x->get_delay_right_limit(ch), left = x->get_delay_left_limit(ch);
    input.min_value = right / -kPsPerSecond;
    input.max_value = left / -kPsPerSecond;
    set_input_limits(input);
    std::printf("@hori  right_time = %lf\n", right);
}

void kel_horiz_delay::apply_time_ps(double v) {
    XControl* x = get_x_controller();
    if (!x)
        return;
    const int ch = channel();
    const double rounded = v > 0 ? std::ceil(v) : std::floor(v);
    const std::int64_t depth = x->time_to_point(x->get_scale_time(ch, false), rounded);
    DEBUG_PRINT("kel_horiz_delay::cb_delay_time_input depth=%lld\r\n", static_cast<long long>(depth));
    x->set_depth(ch, depth, false, true);
    x->move_position(ch, 0);
}

void kel_horiz_delay::cb_position_value(double seconds) {
    XControl* x = get_x_controller();
    if (!x)
        return;
    // One screen point of the current timebase: the smallest move a change makes.
    const double step = x->get_scale_time(channel(), false) / kPointsPerDivision;
    double v = seconds * kPsPerSecond;
    const double last = last_time * kPsPerSecond;
    DEBUG_PRINT("min_step=%.12f\r\ndelay_time_ps=%.12f\r\nlast_time_ps=%.12f\r\n", step, v, last);
    if (v > last && v < last + step)
        v = last + step;
    else if (v < last && v > last - step)
        v = last - step;
    apply_time_ps(v);
}

void kel_horiz_delay::cb_delay_time_input_value(double seconds) {
    std::printf("@hori  1 delay_time = %lf\n", seconds);
    apply_time_ps(seconds * kPsPerSecond);
}
