#include "core/area_zoom/kel_area_trans.h"

#include "core/channel_order/ChannelOrder.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "base/console_log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPs = 1e12;
constexpr double kColumnsPerDiv = 125;
constexpr double kCodesPerDiv = 500;
constexpr double kCentreCode = 2048;
constexpr double kScreenColumns = 1000;
constexpr double kLowCode = 48, kHighCode = 4048;

struct Timebase {
    double scale_ps = 0;  // per division
    double time_ps = 0;   // at the centre column
    double depth = 500;   // trigger column
};

Timebase timebase(int ch) {
    Timebase t;
    if (XControl* x = get_x_controller()) {
        t.scale_ps = x->get_scale_time(ch, false);
        t.time_ps = x->get_time(ch, false);
        t.depth = static_cast<double>(x->get_depth(ch, false));
    }
    return t;
}

// Columns per division as the timebase controller counts them for its own point-to-time
// conversion (fewer while it has no acquisition system).
double point_to_time_columns_per_div() {
    XControl* x = get_x_controller();
    const double half = x ? x->point_to_time(0, 1.0) : 0;  // 500 columns at scale 1
    return half > 0 ? 500 / half : kColumnsPerDiv;
}

double volts_per_div(int ch) {
    YControl* y = get_y_controller();
    return y ? y->get_scale_value(ch) : 0;
}

double position(int ch) {
    if (ch < 0 || ch > 15)
        return 0;
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(ch) : nullptr;
    return m ? m->get_position() : 0;
}

// Half away from zero, as the timebase rounds its positions.
double round_half_away(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

} // namespace

double x_pixels_to_points(double pixels, double width) { return pixels * kScreenColumns / width; }
double y_pixels_to_codes(double pixels, double height) { return pixels * 4000 / height; }

double get_time_from_x_delta(int ch, double columns) {
    return timebase(ch).scale_ps / kPs * columns / kColumnsPerDiv;
}

double get_voltage_from_y_delta(int ch, double codes) { return volts_per_div(ch) / kCodesPerDiv * codes; }

double get_x_from_time(int ch, double seconds) {
    const Timebase t = timebase(ch);
    if (t.scale_ps == 0)
        return t.depth;
    const double p = seconds * kPs * kColumnsPerDiv / t.scale_ps;
    return t.depth + (std::isfinite(p) ? round_half_away(p) : p);
}

double get_x_index_from_time(int ch, double seconds) {
    const double x = get_x_from_time(ch, seconds);
    if (std::isnan(x))
        return 0;
    return std::clamp(x, 0.0, kScreenColumns);
}

double get_time_from_x(int ch, double column) {
    const Timebase t = timebase(ch);
    return (t.time_ps - (500 - column) * t.scale_ps / point_to_time_columns_per_div()) / kPs;
}

double get_y_adc_from_voltage(int ch, double volts) {
    const double v = volts_per_div(ch);
    const double code = volts * kCodesPerDiv / v + kCentreCode + position(ch);
    if (std::isnan(code))
        return kCentreCode + position(ch);
    return std::clamp(code, kLowCode, kHighCode);
}

double get_voltage_from_y_adc(int ch, double code) {
    DEBUG_PRINT("adc=%f\n", code);
    return (code - (kCentreCode + position(ch))) * volts_per_div(ch) / kCodesPerDiv;
}

double get_screen_left_time() { return get_time_from_x(ChannelOrder::instance().get_current_channel(), 0); }
double get_screen_right_time() {
    return get_time_from_x(ChannelOrder::instance().get_current_channel(), kScreenColumns);
}
