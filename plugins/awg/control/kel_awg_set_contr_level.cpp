// Output levels: amplitude and offset at the load, units, high and low levels, and the load
// correction on the way to the open-circuit programming.
#include "plugins/awg/control/kel_awg_set_contr.h"

#include "runtime_utils/arb_file.h"
#include "plugins/awg/control/awg_contr_lock.h"
#include "plugins/awg/awg_model.h"
#include "base/console_log.h"
#include "plugins/awg/kel_awg_config.h"
#include "runtime_utils/wave_samples.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using awg_contr::cells;
using awg_contr::hw;

namespace {


// Vrms / Vpp of a table at full scale 65534 (peak to peak): a sine period gives 0.3536.
float table_ratio(const std::vector<std::int16_t>& t) {
    double sum = 0;
    for (std::int16_t s : t)
        sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(t.size())) / kel_awg_set_contr::kArbFullScale);
}

} // namespace

void kel_awg_set_contr::apply_amp_offset(awg_ch_id_t ch, double amplitude, double offset) {
    AWG_CONTR_LOCK("apply_amp_offset");
    const unsigned r = cells(ch).impedance->get();
    float k = 1.0f;
    if (cells(ch).amp_unit->get() == AWG_UNIT_DBM)
        k = 2.0f;  // dBm is defined into 50 ohms
    else if (r != 1000000u)
        k = (static_cast<float>(r) + 50.0f) / static_cast<float>(r);
    config_->SetAmpOffset(hw(ch), amplitude * k, offset * k, cells(ch).frequency->get());
}

void kel_awg_set_contr::set_amplitude(awg_ch_id_t ch, bool notify, double vpp) {
    AWG_CONTR_LOCK("set_amplitude");
    amp_.set_value(ch, notify, vpp);
    apply_amp_offset(ch, cells(ch).amplitude->get(), cells(ch).offset->get());
}

void kel_awg_set_contr::set_offset(awg_ch_id_t ch, bool notify, double v) {
    AWG_CONTR_LOCK("set_offset");
    offset_.set_value(ch, notify, v);
    const bool dc = cells(ch).base_wave->get() == AWG_WAVE_DC;
    apply_amp_offset(ch, dc ? 0.0 : cells(ch).amplitude->get(), cells(ch).offset->get());
}

void kel_awg_set_contr::set_amp_unit(awg_ch_id_t ch, awg_amp_unit_t unit, bool notify) {
    AWG_CONTR_LOCK("set_amp_unit");
    cells(ch).amp_unit->set(unit, notify);
}

bool kel_awg_set_contr::set_amplitude_in_unit(awg_ch_id_t ch, awg_amp_unit_t unit, bool notify, double value) {
    AWG_CONTR_LOCK("set_amplitude_in_unit");
    // A wave without a ratio (a file that does not load) cannot take Vrms or dBm: refused
    // rather than turned into an infinite or a made-up amplitude.
    if ((unit == AWG_UNIT_VRMS || unit == AWG_UNIT_DBM) && !(get_rms_ratio(ch) > 0))
        return false;
    cells(ch).amp_unit->set(unit, false);
    switch (unit) {
    case AWG_UNIT_VPP: set_amplitude(ch, notify, value); break;
    case AWG_UNIT_VRMS: set_amplitude(ch, notify, value / get_rms_ratio(ch)); break;
    case AWG_UNIT_DBM: set_amplitude_dbm(ch, notify, value); break;
    default: break;
    }
    cells(ch).amp_unit->set(unit, notify);
    return true;
}

bool kel_awg_set_contr::set_amplitude_dbm(awg_ch_id_t ch, bool notify, double dbm) {
    AWG_CONTR_LOCK("set_amplitude_dbm");
    const float ratio = get_rms_ratio(ch);
    if (!(ratio > 0))
        return false;
    const double vrms = std::sqrt(std::pow(10.0, dbm / 10) * 50 * 0.001);
    set_amplitude(ch, notify, vrms / ratio);
    return true;
}

double kel_awg_set_contr::get_unit_value(awg_ch_id_t ch) {
    AWG_CONTR_LOCK("get_unit_value");
    const double a = cells(ch).amplitude->get();
    std::printf("get_unit_value: amp=%f\n", a);
    double v = 0;
    switch (cells(ch).amp_unit->get()) {
    case AWG_UNIT_VPP: v = a; break;
    case AWG_UNIT_VRMS: v = a * get_rms_ratio(ch); break;
    case AWG_UNIT_DBM: {
        const double x = a * get_rms_ratio(ch);
        v = x == 0 ? 0 : 10 * std::log10(x * x / 50 / 0.001);
        break;
    }
    default: break;
    }
    return precision_valid_limit(v);
}

float kel_awg_set_contr::get_rms_ratio(awg_ch_id_t ch) {
    AWG_CONTR_LOCK("get_rms_ratio");
    switch (cells(ch).base_wave->get()) {
    case AWG_WAVE_SINE: return 0.35355339f;
    case AWG_WAVE_SQUARE: return 0.5f;
    case AWG_WAVE_RAMP: return 0.28867513f;
    case AWG_WAVE_PULSE: return 0.5f;
    case AWG_WAVE_NOISE: {
        // The noise plays its own fixed table, not the carrier file.
        std::vector<std::int16_t> t(kBaseSamples);
        osc::wave_noise(32767, kBaseSamples, t.data());
        return table_ratio(t);
    }
    case AWG_WAVE_ARB: {
        char path[kAwgPathSize] = {};
        cells(ch).arb_path->get_buffer(path, sizeof path);
        path[kAwgPathSize - 1] = '\0';
        // A file that does not load leaves the table zero: no ratio.
        std::vector<std::int16_t> t(kBaseSamples, 0);
        if (path[0])
            LoadArbFile(kArbFullScale, kBaseSamples, t.data(), path);
        return table_ratio(t);
    }
    default: return 1.0f;
    }
}

double kel_awg_set_contr::precision_valid_limit(double value) {
    constexpr double s = 0.001;
    if (OSC_LOG_ON()) {
        DEBUG_HEADER();
        std::printf("set_val=%f\r\n", value);
        DEBUG_HEADER();
        std::printf("range=%f\r\n", s);
    }
    const double r = std::fmod(value, s);
    if (value >= 0)
        return r >= s / 2 ? value - r + s : value - r;
    // Halfway goes up, toward plus infinity.
    return s / 2 <= s + r ? value - r : value - r - s;
}

void kel_awg_set_contr::set_high_level(awg_ch_id_t ch, bool notify, double v) {
    AWG_CONTR_LOCK("set_high_level");
    high_.set_value(ch, notify, v);
    apply_amp_offset(ch, cells(ch).amplitude->get(), cells(ch).offset->get());
}

void kel_awg_set_contr::set_low_level(awg_ch_id_t ch, bool notify, double v) {
    AWG_CONTR_LOCK("set_low_level");
    low_.set_value(ch, notify, v);
    apply_amp_offset(ch, cells(ch).amplitude->get(), cells(ch).offset->get());
}
