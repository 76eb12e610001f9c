// Power quality, inrush, ripple, two-pair power ratio and excursion time.
#include "meas_lib/meas_lib.h"
#include "power_analysis_lib/pa_internal.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool is_finite(double x) { return std::isfinite(x); }

// Sum of the products of two sources' values over their shared span, and the number of
// pairs whose two codes are valid; false when the sources do not share one span.
bool pair_products(uint8_t a, uint8_t b, double* sum, uint32_t* count) {
    const pa_source x(a), y(b);
    if (!x.data || !y.data || x.start != y.start || x.end != y.end || x.start >= x.end)
        return false;
    double s = 0;
    uint32_t n = 0;
    for (uint32_t k = x.start; k < x.end; ++k) {
        if (!pa_ok(x.data[k]) || !pa_ok(y.data[k]))
            continue;
        s += (static_cast<double>(x.data[k]) - x.centre) * (static_cast<double>(y.data[k]) - y.centre);
        ++n;
    }
    *sum = s;
    *count = n;
    return true;
}

} // namespace

void pa_step_peak(pa_table& t, uint8_t ch, bool voltage) {
    const float max = meas_param_get(ch, PA_P_MAX);
    if (pa_ok(max))
        t.set(voltage ? PA_VCREST : PA_ICREST, (static_cast<double>(max) - meas_src_zero(ch)) * meas_src_scale(ch));
}

void pa_step_rms(pa_table& t, uint8_t ch, bool voltage) {
    const float rms = meas_param_get(ch, PA_P_RMS);
    if (pa_ok(rms))
        t.set(voltage ? PA_VRMS : PA_IRMS, static_cast<double>(rms) * meas_src_scale(ch));
}

void pa_step_crest(pa_table& t, bool voltage) {
    const int peak = voltage ? PA_VCREST : PA_ICREST, rms = voltage ? PA_VRMS : PA_IRMS;
    if (!t.valid(peak) || !t.valid(rms))
        return;
    const float crest = t.value(peak) / t.value(rms);
    if (is_finite(crest))
        t.set(voltage ? PA_VCREST_FACTOR : PA_ICREST_FACTOR, crest);
}

// Mean of v x i over the samples where both are valid (the invalid ones are no part of the
// average).
void pa_step_real_power(pa_table& t, uint8_t v, uint8_t i) {
    if (!t.valid(PA_VCREST) || !t.valid(PA_ICREST))
        return;
    double sum = 0;
    uint32_t n = 0;
    if (!pair_products(v, i, &sum, &n) || n == 0)
        return;
    t.set(PA_ACTIVE_POWER, sum / n * meas_src_scale(v) * meas_src_scale(i));
}

void pa_step_apparent(pa_table& t) {
    if (t.valid(PA_VRMS) && t.valid(PA_IRMS))
        t.set(PA_APPARENT_POWER, t.value(PA_VRMS) * t.value(PA_IRMS));
}

void pa_step_reactive(pa_table& t) {
    if (!t.valid(PA_ACTIVE_POWER) || !t.valid(PA_APPARENT_POWER))
        return;
    const float s = t.value(PA_APPARENT_POWER), p = t.value(PA_ACTIVE_POWER);
    const float q = std::sqrt(s * s - p * p);
    if (is_finite(q))
        t.set(PA_REACTIVE_POWER, q);
}

void pa_step_power_factor(pa_table& t) {
    if (!t.valid(PA_ACTIVE_POWER) || !t.valid(PA_APPARENT_POWER))
        return;
    const float pf = t.value(PA_ACTIVE_POWER) / t.value(PA_APPARENT_POWER);
    if (is_finite(pf))
        t.set(PA_POWER_FACTOR, pf);
}

void pa_step_phase_angle(pa_table& t) {
    if (!t.valid(PA_POWER_FACTOR))
        return;
    const double a = std::acos(static_cast<double>(t.value(PA_POWER_FACTOR))) * 180.0 / kPi;
    if (is_finite(a))
        t.set(PA_PHASE_ANGLE, a);
}

// Both pairs divide by their number of valid pairs, so the ratio compares like with like.
void pa_step_pair_mean(pa_table& t, uint8_t a, uint8_t b, int entry) {
    double sum = 0;
    uint32_t n = 0;
    if (!pair_products(a, b, &sum, &n) || n == 0)
        return;
    t.set(entry, sum / n * meas_src_scale(a) * meas_src_scale(b));
}

void pa_step_ratio(pa_table& t) {
    if (t.valid(PA_PAIR1_POWER) && t.valid(PA_PAIR2_POWER))
        t.set(PA_POWER_RATIO, t.value(PA_PAIR1_POWER) / t.value(PA_PAIR2_POWER) * 100.0f);
}

int pa_power_quality(uint8_t v, uint8_t i) {
    if (!pa_channels_ok({v, i}))
        return 0;
    pa_table t;
    const bool okv = calcu_statis_histogram(v) != 0;
    const bool oki = calcu_statis_histogram(i) != 0;
    if (!okv && !oki) {
        pa_publish(t);
        return 0;
    }
    if (okv) {
        pa_step_peak(t, v, true);
        pa_step_rms(t, v, true);
        pa_step_crest(t, true);
    }
    if (oki) {
        pa_step_peak(t, i, false);
        pa_step_rms(t, i, false);
        pa_step_crest(t, false);
    }
    pa_step_real_power(t, v, i);
    pa_step_apparent(t);
    pa_step_reactive(t);
    pa_step_power_factor(t);
    pa_step_phase_angle(t);
    pa_publish(t);
    return 1;
}

int pa_inrush(uint8_t c) {
    if (!pa_channels_ok({c}))
        return 0;
    pa_table t;
    if (!calcu_statis_histogram(c)) {
        pa_publish(t);
        return 0;
    }
    const float max = meas_param_get(c, PA_P_MAX), min = meas_param_get(c, PA_P_MIN);
    if (!pa_ok(max) || !pa_ok(min)) {
        pa_publish(t);
        return 0;
    }
    const double centre = meas_src_zero(c);
    // Equal distances report the MIN side.
    const double code = std::fabs(min - centre) < std::fabs(max - centre) ? max : min;
    t.set(PA_INRUSH, (code - centre) * meas_src_scale(c));
    pa_publish(t);
    return 1;
}

int pa_ripple(uint8_t c) {
    if (!pa_channels_ok({c}))
        return 0;
    pa_table t;
    if (!calcu_statis_histogram(c)) {
        pa_publish(t);
        return 0;
    }
    const float pp = meas_param_get(c, PA_P_PK_PK), rms = meas_param_get(c, PA_P_RMS);
    if (pa_ok(pp))
        t.set(PA_RIPPLE_PKPK, static_cast<double>(pp) * meas_src_scale(c));
    if (pa_ok(rms))
        t.set(PA_RIPPLE_RMS, static_cast<double>(rms) * meas_src_scale(c));
    pa_publish(t);
    return 1;
}

int pa_efficiency(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    if (!pa_channels_ok({a, b, c, d}))
        return 0;
    pa_table t;
    pa_step_pair_mean(t, a, b, PA_PAIR1_POWER);
    pa_step_pair_mean(t, c, d, PA_PAIR2_POWER);
    pa_step_ratio(t);
    pa_publish(t);
    return 1;
}

int pa_excursion_time(uint8_t c, float x) {
    if (!pa_channels_ok({c}))
        return 0;
    pa_table t;
    const pa_source s(c);
    if (!s.data || s.start >= s.end || s.scale == 0) {
        pa_publish(t);
        return 0;
    }
    const double h = std::fabs(x) / s.scale;
    const double hi = s.centre + h, lo = s.centre - h;
    uint32_t first = s.end;
    for (uint32_t k = s.start; k < s.end && first == s.end; ++k)
        if (pa_ok(s.data[k]) && (s.data[k] >= hi || s.data[k] < lo))
            first = k;
    if (first == s.end) {
        pa_publish(t);
        return 0;
    }
    uint32_t last = first;
    for (uint32_t k = s.end; k-- > first;)
        if (pa_ok(s.data[k]) && (s.data[k] > hi || s.data[k] < lo)) {
            last = k;
            break;
        }
    t.set(PA_EXCURSION_TIME, (last - first) * s.dt);
    pa_publish(t);
    return 1;
}

// The steps alone, on the published table.
namespace {
template <typename F>
int on_table(F f) {
    pa_table t = pa_snapshot();
    f(t);
    pa_publish(t);
    return 1;
}
} // namespace

int pa_peak(uint8_t ch, int is_voltage) { return on_table([&](pa_table& t) { pa_step_peak(t, ch, is_voltage != 0); }); }
int pa_rms(uint8_t ch, int is_voltage) { return on_table([&](pa_table& t) { pa_step_rms(t, ch, is_voltage != 0); }); }
int pa_crest_factor(int is_voltage) { return on_table([&](pa_table& t) { pa_step_crest(t, is_voltage != 0); }); }
int pa_real_power(uint8_t v, uint8_t i) { return on_table([&](pa_table& t) { pa_step_real_power(t, v, i); }); }
int pa_apparent_power() { return on_table(pa_step_apparent); }
int pa_reactive_power() { return on_table(pa_step_reactive); }
int pa_power_factor() { return on_table(pa_step_power_factor); }
int pa_phase_angle() { return on_table(pa_step_phase_angle); }
int pa_pair_power_mean(uint8_t a, uint8_t b) {
    return on_table([&](pa_table& t) { pa_step_pair_mean(t, a, b, PA_PAIR1_POWER); });
}
int pa_pair_power(uint8_t c, uint8_t d) {
    return on_table([&](pa_table& t) { pa_step_pair_mean(t, c, d, PA_PAIR2_POWER); });
}
int pa_power_ratio() { return on_table(pa_step_ratio); }
