#include "plugins/awg/control/kel_awg_param_contr.h"

#include "data/language/PromptManager.h"
#include "plugins/awg/control/awg_contr_lock.h"
#include "plugins/awg/awg_model.h"
#include "base/console_log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

using awg_contr::cells;

namespace {


// Wave bit and the work modes that allow it.
struct WaveModes {
    unsigned wave_bit;
    unsigned mode_mask;
};
constexpr WaveModes kWaveModes[7] = {
    {1u << AWG_WAVE_SINE, 0xDF80}, {1u << AWG_WAVE_SQUARE, 0xDF80}, {1u << AWG_WAVE_RAMP, 0xDF80},
    {1u << AWG_WAVE_PULSE, 0xA000}, {1u << AWG_WAVE_ARB, 0xDF80},   {1u << AWG_WAVE_NOISE, 0},
    {1u << AWG_WAVE_DC, 0},
};

unsigned mode_bit(int mode) {
    switch (mode) {
    case AWG_MODE_AM: return 0x80;
    case AWG_MODE_FM: return 0x100;
    case AWG_MODE_ASK: return 0x400;
    case AWG_MODE_FSK: return 0x800;
    case AWG_MODE_SWEEP: return 0x4000;
    default: return 0;
    }
}

bool is_modulated(int mode) { return mode >= AWG_MODE_AM && mode <= AWG_MODE_SWEEP; }

bool store_frequency(int ch, double v, bool n) { return cells(ch).frequency->set(v, n); }
bool store_deviation(int ch, double v, bool n) { return cells(ch).mod_freq_offset->set(v, n); }
bool store_hop(int ch, double v, bool n) { return cells(ch).mod_freq_jump->set(v, n); }
bool store_duty(int ch, double v, bool n) { return cells(ch).duty->set(v, n); }
bool store_rise(int ch, double v, bool n) { return cells(ch).rise_time->set(v, n); }
bool store_fall(int ch, double v, bool n) { return cells(ch).fall_time->set(v, n); }
bool store_symmetry(int ch, double v, bool n) { return cells(ch).symmetry->set(v, n); }
bool store_sweep_time(int ch, double v, bool n) { return cells(ch).sweep_time->set(v, n); }
bool store_start(int ch, double v, bool n) { return cells(ch).sweep_start->set(v, n); }
bool store_stop(int ch, double v, bool n) { return cells(ch).sweep_stop->set(v, n); }

double clamp_to(double x, double lo, double hi) { return x < lo ? lo : std::min(hi, x); }

} // namespace

namespace awg_limits {

bool prompt(int id) { return show_prompt_default(id); }

float load_factor(int ch) {
    const unsigned r = cells(ch).impedance->get();
    if (r == 1000000u)
        return 1.0f;
    if (cells(ch).amp_unit->get() == AWG_UNIT_DBM)
        return 2.0f;
    const float rf = static_cast<float>(r);
    return (rf + 50.0f) / rf;
}

double max_frequency(int ch) {
    switch (cells(ch).base_wave->get()) {
    case AWG_WAVE_SQUARE: return 15000000.0;
    case AWG_WAVE_RAMP: return 400000.0;
    case AWG_WAVE_PULSE: return 15000000.0;
    case AWG_WAVE_ARB: return 5000000.0;
    default: return 50000000.0;
    }
}

bool wave_allowed(int mode, int wave) {
    if (!is_modulated(mode))
        return true;
    if (wave < 0 || wave > 6)
        return false;
    return (kWaveModes[wave].mode_mask & mode_bit(mode)) != 0;
}

double edge_maximum(int ch) {
    const double f = cells(ch).frequency->get();
    const double d = cells(ch).duty->get();
    const double t = 1.0 / f;
    const double high = t * d / 100;
    double h = std::min(std::min(0.8 * (high - 8e-9), 1.0), t - high - 8e-9);
    if (!(h > 0))
        return 0.0;
    // Whole nanoseconds; the small allowance keeps an exact count from falling one short.
    return std::floor(h * 1e9 + 1e-6) / 1e9;
}

} // namespace awg_limits

using namespace awg_limits;

bool kel_awg_param_contr_clamped::clamp_store(int ch, double x, double lo, double hi, bool notify, bool with_prompt,
                                              bool (*store)(int, double, bool)) {
    const double v = clamp_to(x, lo, hi);
    store(ch, v, notify);
    if (std::fabs(v - x) > DBL_EPSILON)
        return with_prompt ? prompt(kPromptLimit) : false;
    return true;
}

bool kel_awg_param_contr_base_wave::set_value(int ch, unsigned char value, bool notify) {
    unsigned char w = std::clamp(value, min, max);
    const int mode = cells(ch).output_type->get();
    if (!wave_allowed(mode, w)) {
        prompt(kPromptWaveRefused);
        w = cells(ch).base_wave->get();
    }
    return cells(ch).base_wave->set(static_cast<awg_base_wave_t>(w), notify);
}

void kel_awg_param_contr_work_mode::set_value(int ch, unsigned char value, bool notify) {
    cells(ch).output_type->set(static_cast<awg_output_type_t>(std::clamp(value, min, max)), notify);
    const int wave = cells(ch).base_wave->get();
    const int mode = cells(ch).output_type->get();
    if (!wave_allowed(mode, wave)) {
        prompt(kPromptWaveInvalid);
        cells(ch).base_wave->set(AWG_WAVE_SINE, notify);
    }
}

double kel_awg_param_contr_freq::get_current_max_value(int ch) const { return max_frequency(ch); }

bool kel_awg_param_contr_freq::set_value(int ch, bool notify, double value) {
    return clamp_store(ch, value, min, get_current_max_value(ch), notify, true, store_frequency);
}

double kel_awg_param_contr_freq_offset::get_current_max_value(int ch) const {
    const double f = cells(ch).frequency->get();
    return std::min(f, max_frequency(ch) - f);
}

bool kel_awg_param_contr_freq_offset::set_value(int ch, bool notify, bool show_prompt, double value) {
    return clamp_store(ch, value, min, get_current_max_value(ch), notify, show_prompt, store_deviation);
}

double kel_awg_param_contr_freq_jump::get_current_max_value(int ch) const { return max_frequency(ch); }

bool kel_awg_param_contr_freq_jump::set_value(int ch, bool notify, double value) {
    const double hi = get_current_max_value(ch);
    std::printf("kel_awg_param_contr_freq_jump::set_value get_current_max_value=%f\n", hi);
    std::printf("kel_awg_param_contr_freq_jump::set_value freq_now=%f\n", value);
    const bool r = clamp_store(ch, value, min, hi, notify, true, store_hop);
    std::printf("kel_awg_param_contr_freq_jump::set_value freq=%f\n", cells(ch).mod_freq_jump->get());
    return r;
}

double kel_awg_param_contr_duty::get_current_min_value(int ch) const {
    // The shortest pulse is 20 ns.
    return std::max(1.0, 2e-6 * cells(ch).frequency->get());
}

double kel_awg_param_contr_duty::get_current_max_value(int ch) const { return 100.0 - get_current_min_value(ch); }

bool kel_awg_param_contr_duty::set_value(int ch, bool notify, double value) {
    return clamp_store(ch, value, get_current_min_value(ch), get_current_max_value(ch), notify, true, store_duty);
}

double kel_awg_param_contr_rise::get_current_max_value(int ch) const { return edge_maximum(ch); }

bool kel_awg_param_contr_rise::set_value(int ch, bool notify, double value) {
    return clamp_store(ch, value, min, get_current_max_value(ch), notify, true, store_rise);
}

double kel_awg_param_contr_fall::get_current_max_value(int ch) const { return edge_maximum(ch); }

bool kel_awg_param_contr_fall::set_value(int ch, bool notify, double value) {
    return clamp_store(ch, value, min, get_current_max_value(ch), notify, true, store_fall);
}

double kel_awg_param_contr_amp::get_current_min_value(int ch) const { return 0.02f / load_factor(ch); }

double kel_awg_param_contr_amp::get_current_max_value(int ch) const { return 6.0f / load_factor(ch); }

void kel_awg_param_contr_amp::set_value(int ch, bool notify, double value) {
    const float f = load_factor(ch);
    const double lo = get_current_min_value(ch), hi = get_current_max_value(ch);
    const double a = std::clamp(value, lo, hi);
    cells(ch).amplitude->set(a, notify);
    if (a != value)
        prompt(kPromptLimit);
    const double six = 6.0f / f, three = 3.0f / f;
    const double limit = std::min(three, (six - a) / f * 0.5);
    const double o = cells(ch).offset->get();
    cells(ch).offset->set(std::clamp(o, -limit, limit), notify);
    if (OSC_LOG_ON())
        std::printf("kel_awg_param_contr_amp::set_value: amp=%f [%f, %f], offset limit=%f, offset=%f\n", a, lo, hi,
                    limit, cells(ch).offset->get());
}

double kel_awg_param_contr_offset::get_current_max_value(int ch) const {
    const float f = load_factor(ch);
    if (cells(ch).base_wave->get() == AWG_WAVE_DC)
        return 3.0f / f;
    return 5.98f / f * 0.5;
}

void kel_awg_param_contr_offset::set_value(int ch, bool notify, double value) {
    std::printf("kel_awg_param_contr_offset::set_value: ch_id=%d, value=%f\n", ch, value);
    const float f = load_factor(ch);
    const double m = get_current_max_value(ch);
    const double o = std::clamp(value, -m, m);
    cells(ch).offset->set(o, notify);
    std::printf("kel_awg_param_contr_offset::set_value: offset=%f, get_current_min_value(ch_id)=%f, "
                "get_current_max_value(ch_id)=%f\n",
                o, -m, m);
    const double six = 6.0f / f;
    const double amp_max = std::min(six, six - 2 * std::fabs(o) / f);
    std::printf("kel_awg_param_contr_offset::set_value: amp_max=%f\n", amp_max);
    double a = cells(ch).amplitude->get();
    std::printf("kel_awg_param_contr_offset::set_value: amp=%f\n", a);
    const double lo = 0.02f / f;
    a = a < lo ? lo : std::min(amp_max, a);
    std::printf("kel_awg_param_contr_offset::set_value: amp=%f\n", a);
    cells(ch).amplitude->set(a, notify);
    std::printf("kel_awg_param_contr_offset::set_value: ch_id=%d, duty=%f\n", ch, a);
}

void kel_awg_param_contr_impend::set_value(int ch, bool notify, double value) {
    const double a = cells(ch).amplitude->get();
    const double o = cells(ch).offset->get();
    const float f1 = load_factor(ch);
    const double r = std::clamp(value, min, max);
    cells(ch).impedance->set(static_cast<unsigned>(r), notify);
    const float f2 = load_factor(ch);
    // The open output keeps its voltage; the levels shown follow the new load.
    cells(ch).amplitude->set(a * f1 / f2, notify);
    cells(ch).offset->set(o * f1 / f2, notify);
    if (r != value)
        prompt(kPromptLimit);
}

double kel_awg_param_contr_low::get_current_min_value(int ch) const { return -3.0f / load_factor(ch); }

double kel_awg_param_contr_low::get_current_max_value(int ch) const {
    return cells(ch).offset->get() + cells(ch).amplitude->get() / 2 - 0.02f / load_factor(ch);
}

bool kel_awg_param_contr_low::set_value(int ch, bool notify, double value) {
    const double high = cells(ch).offset->get() + cells(ch).amplitude->get() / 2;
    std::printf("high=%f\n", high);
    std::printf("value=%f\n", value);
    const double low = clamp_to(value, get_current_min_value(ch), get_current_max_value(ch));
    std::printf("low=%f\n", low);
    const double amp = high - low, offset = (high + low) / 2;
    std::printf("amp_new=%f, offset_new=%f\n", amp, offset);
    cells(ch).amplitude->set(amp, notify);
    return cells(ch).offset->set(offset, notify);
}

double kel_awg_param_contr_high::get_current_min_value(int ch) const {
    return cells(ch).offset->get() - cells(ch).amplitude->get() / 2 + 0.02f / load_factor(ch);
}

double kel_awg_param_contr_high::get_current_max_value(int ch) const { return 3.0f / load_factor(ch); }

bool kel_awg_param_contr_high::set_value(int ch, bool notify, double value) {
    const double low = cells(ch).offset->get() - cells(ch).amplitude->get() / 2;
    const double high = clamp_to(value, get_current_min_value(ch), get_current_max_value(ch));
    cells(ch).amplitude->set(high - low, notify);
    return cells(ch).offset->set((low + high) / 2, notify);
}

double kel_awg_param_contr_symmetry::get_current_min_value(int ch) const {
    // The shortest edge is 100 ns; the factor is one step below 1e-5.
    return std::max(0.1, 9.999999999999999e-6 * cells(ch).frequency->get());
}

double kel_awg_param_contr_symmetry::get_current_max_value(int ch) const {
    return 100.0 - get_current_min_value(ch);
}

bool kel_awg_param_contr_symmetry::set_value(int ch, bool notify, double value) {
    return clamp_store(ch, value, get_current_min_value(ch), get_current_max_value(ch), notify, true, store_symmetry);
}

bool kel_awg_param_contr_sweep_time::set_value(int ch, bool notify, double value) {
    return clamp_store(ch, value, min, max, notify, true, store_sweep_time);
}

double kel_awg_param_contr_start_stop_freq::get_current_min_value(int ch, bool is_stop) const {
    return is_stop ? cells(ch).sweep_start->get() : min;
}

double kel_awg_param_contr_start_stop_freq::get_current_max_value(int ch, bool is_stop) const {
    return is_stop ? max_frequency(ch) : cells(ch).sweep_stop->get();
}

bool kel_awg_param_contr_start_stop_freq::set_value(int ch, bool is_stop, bool notify, double value) {
    return clamp_store(ch, value, get_current_min_value(ch, is_stop), get_current_max_value(ch, is_stop), notify, true,
                       is_stop ? store_stop : store_start);
}
