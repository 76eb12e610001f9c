// The three reference levels per source (high, mid, low), in percent of the amplitude and in
// source units, kept in the order low < mid < high by cascading setters.
#include "usr_lib/Assistant.h"
#include "core/vertical/YControl.h"
#include "core/measure/kel_meas_control.h"

#include <cmath>
#include <cstring>

namespace {

bool valid_source(std::uint8_t src) { return src < MEAS_THRESHOLD_SOURCES; }

// Formats as the settings windows show a level; the multiplier chosen comes back in *multiple.
double format_and_parse(double value, std::int16_t* multiple) {
    Assistant a;
    a.set_value(value, UNIT_NONE, MULTIPLE_UNITY);
    char text[32];
    if (!a.LogicValueToStr(text, sizeof text, 4, 5, false)) {
        if (multiple)
            *multiple = MULTIPLE_UNITY;
        return value;
    }
    if (multiple)
        *multiple = a.get_logic_value()->oUnit.Multiple;
    Assistant back;
    back.set_value(0, UNIT_NONE, MULTIPLE_UNITY);
    return back.parse_value(text, static_cast<int>(std::strlen(text)));
}

double source_scale(std::uint8_t src) {
    YControl* y = get_y_controller();
    return y ? y->get_scale_value(src) : 0.0;
}

} // namespace

std::uint8_t kel_meas_control::get_threshold_percent_high(std::uint8_t src) {
    return valid_source(src) ? model_->threshold_percent_high[src]->get() : 0;
}
std::uint8_t kel_meas_control::get_threshold_percent_mid(std::uint8_t src) {
    return valid_source(src) ? model_->threshold_percent_mid[src]->get() : 0;
}
std::uint8_t kel_meas_control::get_threshold_percent_low(std::uint8_t src) {
    return valid_source(src) ? model_->threshold_percent_low[src]->get() : 0;
}
double kel_meas_control::get_threshold_value_high(std::uint8_t src) {
    return valid_source(src) ? model_->threshold_value_high[src]->get() : 0;
}
double kel_meas_control::get_threshold_value_mid(std::uint8_t src) {
    return valid_source(src) ? model_->threshold_value_mid[src]->get() : 0;
}
double kel_meas_control::get_threshold_value_low(std::uint8_t src) {
    return valid_source(src) ? model_->threshold_value_low[src]->get() : 0;
}

void kel_meas_control::set_threshold_percent_high(std::uint8_t src, std::uint8_t percent, bool notify) {
    if (!valid_source(src))
        return;
    model_->threshold_percent_high[src]->set(percent, notify);
    const int high = get_threshold_percent_high(src);
    if (get_threshold_percent_mid(src) >= high)
        set_threshold_percent_mid(src, static_cast<std::uint8_t>(high - 1), notify);
}

void kel_meas_control::set_threshold_percent_mid(std::uint8_t src, std::uint8_t percent, bool notify) {
    if (!valid_source(src))
        return;
    model_->threshold_percent_mid[src]->set(percent, notify);
    const int mid = get_threshold_percent_mid(src);
    if (mid >= get_threshold_percent_high(src))
        set_threshold_percent_high(src, static_cast<std::uint8_t>(mid + 1), notify);
    if (get_threshold_percent_low(src) >= mid)
        set_threshold_percent_low(src, static_cast<std::uint8_t>(mid - 1), notify);
}

void kel_meas_control::set_threshold_percent_low(std::uint8_t src, std::uint8_t percent, bool notify) {
    if (!valid_source(src))
        return;
    model_->threshold_percent_low[src]->set(percent, notify);
    const int low = get_threshold_percent_low(src);
    if (low >= get_threshold_percent_mid(src))
        set_threshold_percent_mid(src, static_cast<std::uint8_t>(low + 1), notify);
}

double kel_meas_control::normalize_threshold_value(double value) { return format_and_parse(value, nullptr); }

double kel_meas_control::threshold_step(std::uint8_t src, int level) {
    const double v = level == 0 ? get_threshold_value_high(src)
                     : level == 1 ? get_threshold_value_mid(src)
                                  : get_threshold_value_low(src);
    std::int16_t k = MULTIPLE_UNITY;
    format_and_parse(v, &k);
    const double a = 0.1 * std::pow(1000.0, k - MULTIPLE_UNITY);
    const double b = source_scale(src) / 500.0;
    return a > b ? a : b;
}

void kel_meas_control::set_threshold_value_high(std::uint8_t src, double value, bool notify) {
    if (!valid_source(src))
        return;
    model_->threshold_value_high[src]->set(normalize_threshold_value(value), notify);
    const double high = get_threshold_value_high(src);
    const double gap = threshold_step(src, 0);
    if (high <= get_threshold_value_mid(src))
        set_threshold_value_mid(src, high - gap, notify);
}

void kel_meas_control::set_threshold_value_mid(std::uint8_t src, double value, bool notify) {
    if (!valid_source(src))
        return;
    model_->threshold_value_mid[src]->set(normalize_threshold_value(value), notify);
    const double mid = get_threshold_value_mid(src);
    const double gap = threshold_step(src, 1);
    if (get_threshold_value_high(src) <= mid)
        set_threshold_value_high(src, mid + gap, notify);
    if (get_threshold_value_low(src) >= mid)
        set_threshold_value_low(src, mid - gap, notify);
}

void kel_meas_control::set_threshold_value_low(std::uint8_t src, double value, bool notify) {
    if (!valid_source(src))
        return;
    model_->threshold_value_low[src]->set(normalize_threshold_value(value), notify);
    const double low = get_threshold_value_low(src);
    const double gap = threshold_step(src, 2);
    if (low >= get_threshold_value_mid(src))
        set_threshold_value_mid(src, low + gap, notify);
}

void kel_meas_control::reset_thresholds(std::uint8_t src, int type, bool notify) {
    if (!valid_source(src))
        return;
    if (type == 0) {
        set_threshold_percent_low(src, 10, notify);
        set_threshold_percent_mid(src, 50, notify);
        set_threshold_percent_high(src, 90, notify);
        return;
    }
    // Two and a half divisions either side of the centre.
    const double s = static_cast<float>(source_scale(src));
    set_threshold_value_low(src, -2.5 * s, notify);
    set_threshold_value_mid(src, 0.0, notify);
    set_threshold_value_high(src, 2.5 * s, notify);
}
