// Carrier and modulation programming: one routine per base wave, one per work mode, the
// modulating-wave tables and the parameter operations that reprogram what depends on them.
#include "plugins/awg/control/kel_awg_set_contr.h"

#include "runtime_utils/arb_file.h"
#include "plugins/awg/control/awg_contr_lock.h"
#include "base/console_log.h"
#include "plugins/awg/awg_model.h"
#include "plugins/awg/ka_awg_reg.h"
#include "plugins/awg/kel_awg_config.h"
#include "runtime_utils/wave_samples.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

using awg_contr::cells;
using awg_contr::hw;

namespace {


bool greater_equal(double a, double b) { return a > b || std::fabs(a - b) <= DBL_EPSILON; }

bool table_mode(int mode) { return mode == AWG_MODE_FM || mode == AWG_MODE_FSK || mode == AWG_MODE_SWEEP; }

} // namespace

void kel_awg_set_contr::write_frequency(awg_ch_id_t ch) { reg().set_frequency(hw(ch), cells(ch).frequency->get()); }

void kel_awg_set_contr::write_phase(awg_ch_id_t ch) { reg().set_phase(hw(ch), cells(ch).phase->get()); }

void kel_awg_set_contr::execute_base_wave(awg_ch_id_t ch, int wave) {
    AWG_CONTR_LOCK("execute_base_wave");
    std::printf("awg_debug %s\n", "execute_base_wave");
    switch (wave) {
    case AWG_WAVE_SINE: execute_sine(ch); break;
    case AWG_WAVE_SQUARE: execute_square(ch); break;
    case AWG_WAVE_RAMP: execute_ramp(ch); break;
    case AWG_WAVE_PULSE: execute_pulse(ch); break;
    case AWG_WAVE_ARB: execute_arb(ch); break;
    case AWG_WAVE_NOISE: execute_noise(ch); break;
    case AWG_WAVE_DC: execute_dc(ch); break;
    default: break;
    }
    reg().apply_update();
}

void kel_awg_set_contr::execute_sine(awg_ch_id_t ch) {
    config_->set_wave_source(hw(ch), 0);
    write_frequency(ch);
    config_->set_amp_scale(hw(ch), 0);
    write_phase(ch);
    osc::wave_sine(32767, kBaseSamples, wave_);
    reg().send_base_wave(hw(ch), ka_awg_reg::kTableBase, wave_, kBaseSamples);
    apply_amp_offset(ch, cells(ch).amplitude->get(), cells(ch).offset->get());
}

void kel_awg_set_contr::execute_square(awg_ch_id_t ch) {
    config_->set_wave_source(hw(ch), 1);
    write_frequency(ch);
    apply_amp_offset(ch, cells(ch).amplitude->get(), cells(ch).offset->get());
    set_phase(ch, false, cells(ch).phase->get());
    reg().SetPulseParam(hw(ch), cells(ch).frequency->get(), cells(ch).duty->get(), 1.2e-8, 1.2e-8);
}

void kel_awg_set_contr::execute_ramp(awg_ch_id_t ch) {
    const bool table = table_mode(cells(ch).output_type->get());
    config_->set_wave_source(hw(ch), table ? 0 : 1);
    write_frequency(ch);
    apply_amp_offset(ch, cells(ch).amplitude->get(), cells(ch).offset->get());
    set_phase(ch, false, cells(ch).phase->get());
    if (table) {
        osc::wave_ramp_symmetry(32767, kBaseSamples, wave_, static_cast<float>(cells(ch).symmetry->get()), 0.0);
        reg().send_base_wave(hw(ch), ka_awg_reg::kTableBase, wave_, kBaseSamples);
    } else {
        reg().SetRampParam(hw(ch), cells(ch).frequency->get(), cells(ch).symmetry->get());
    }
}

void kel_awg_set_contr::execute_pulse(awg_ch_id_t ch) {
    config_->set_wave_source(hw(ch), 1);
    write_frequency(ch);
    apply_amp_offset(ch, cells(ch).amplitude->get(), cells(ch).offset->get());
    set_phase(ch, false, cells(ch).phase->get());
    const awg_channel_cells& c = cells(ch);
    reg().SetPulseParam(hw(ch), c.frequency->get(), c.duty->get(), c.rise_time->get(), c.fall_time->get());
}

void kel_awg_set_contr::execute_noise(awg_ch_id_t ch) {
    config_->set_wave_source(hw(ch), 0);
    reg().set_frequency(hw(ch), kNoiseHz);
    apply_amp_offset(ch, cells(ch).amplitude->get(), cells(ch).offset->get());
    set_phase(ch, false, 0.0);
    osc::wave_noise(32767, kBaseSamples, wave_);
    reg().send_base_wave(hw(ch), ka_awg_reg::kTableBase, wave_, kBaseSamples);
}

void kel_awg_set_contr::execute_dc(awg_ch_id_t ch) {
    config_->set_wave_source(hw(ch), 0);
    write_frequency(ch);
    apply_amp_offset(ch, 0.0, cells(ch).offset->get());
    set_phase(ch, false, cells(ch).phase->get());
    osc::wave_zero(kBaseSamples, wave_);
    reg().send_base_wave(hw(ch), ka_awg_reg::kTableBase, wave_, kBaseSamples);
}

void kel_awg_set_contr::execute_current_mod(awg_ch_id_t ch) {
    AWG_CONTR_LOCK("execute_current_mod");
    const int mode = cells(ch).output_type->get();
    std::printf("awg_debug %s\n", "execute_current_mod");
    switch (mode) {
    case AWG_MODE_AM: execute_am(ch); break;
    case AWG_MODE_FM: execute_fm(ch); break;
    case AWG_MODE_ASK: execute_ask(ch); break;
    case AWG_MODE_FSK: execute_fsk(ch); break;
    case AWG_MODE_SWEEP: execute_sweep(ch); break;
    default: break;
    }
}

void kel_awg_set_contr::execute_am(awg_ch_id_t ch) {
    const awg_channel_cells& c = cells(ch);
    set_mod_wave(ch, c.mod_wave->get(), false);
    set_mod_freq(ch, false, c.mod_frequency->get());
    const double depth = std::clamp(c.mod_depth->get(), 0.0, 120.0);
    c.mod_depth->set(depth, false);
    reg().set_mod_depth(hw(ch), depth);
}

void kel_awg_set_contr::execute_fm(awg_ch_id_t ch) {
    const awg_channel_cells& c = cells(ch);
    set_mod_wave(ch, c.mod_wave->get(), false);
    set_mod_freq(ch, false, c.mod_frequency->get());
    set_freq_offset(ch, false, false, c.mod_freq_offset->get());
}

void kel_awg_set_contr::execute_ask(awg_ch_id_t ch) {
    const awg_channel_cells& c = cells(ch);
    set_mod_wave(ch, c.mod_wave->get(), false);
    set_mod_freq(ch, false, c.mod_frequency->get());
    c.mod_depth->set(50.0, false);
    reg().set_mod_depth(hw(ch), 50.0);
}

void kel_awg_set_contr::execute_fsk(awg_ch_id_t ch) {
    const awg_channel_cells& c = cells(ch);
    set_mod_wave(ch, c.mod_wave->get(), false);
    set_mod_freq(ch, false, c.mod_frequency->get());
    set_freq_jump(ch, false, c.mod_freq_jump->get());
}

void kel_awg_set_contr::execute_sweep(awg_ch_id_t ch) {
    const awg_channel_cells& c = cells(ch);
    set_mod_wave(ch, c.mod_wave->get(), false);
    set_sweep_start_stop_freq1(ch, false, c.sweep_start->get(), c.sweep_stop->get());
    set_sweep_time(ch, false, c.sweep_time->get());
}

void kel_awg_set_contr::set_mod_wave(awg_ch_id_t ch, awg_mod_wave_t wave, bool notify) {
    AWG_CONTR_LOCK("set_mod_wave");
    cells(ch).mod_wave->set(wave, notify);
    reg().set_mod_source(hw(ch), 0);
    std::uint16_t table[kModSamples] = {};
    build_mod_table(ch, wave, kModFullScale, kModSamples, table);
    reg().send_mod_wave(hw(ch), ka_awg_reg::kTableMod, reinterpret_cast<const std::int16_t*>(table), kModSamples);
}

void kel_awg_set_contr::build_mod_table(awg_ch_id_t ch, int wave, int full_scale, int count, std::uint16_t* table) {
    AWG_CONTR_LOCK("build_mod_table");
    if (!table || count < 1)
        return;
    const awg_channel_cells& c = cells(ch);
    const int mode = c.output_type->get();
    if (mode == AWG_MODE_SWEEP) {
        const bool rising = greater_equal(c.sweep_stop->get(), c.sweep_start->get());
        const bool logarithmic = c.sweep_type->get() == 1;
        if (!logarithmic) {
            osc::wave_ramp(full_scale, count, table, rising, false);
        } else {
            // Three decades up from 0; falling runs the same curve backwards, from near full
            // scale down to 0, so the sweep goes from its start to its stop.
            osc::wave_ramp(full_scale, count, table, true, true);
            if (!rising)
                std::reverse(table, table + count);
        }
        return;
    }
    if (mode == AWG_MODE_ASK || mode == AWG_MODE_FSK) {
        osc::wave_half_square(full_scale, count, table);
        return;
    }
    switch (wave) {
    case AWG_MOD_SQUARE: osc::wave_half_square(full_scale, count, table); break;
    case AWG_MOD_UP_RAMP: osc::wave_ramp_up(full_scale, count, table); break;
    case AWG_MOD_DOWN_RAMP: osc::wave_ramp_down(full_scale, count, table); break;
    case AWG_MOD_ARB: {
        char path[kAwgPathSize] = {};
        c.mod_arb_path->get_buffer(path, sizeof path);
        path[kAwgPathSize - 1] = '\0';
        std::vector<std::uint16_t> loaded(static_cast<std::size_t>(count));
        // A file that does not load leaves the table as it was.
        if (path[0] && load_arb_file_unsigned(full_scale, count, loaded.data(), path))
            std::copy(loaded.begin(), loaded.end(), table);
        break;
    }
    case AWG_MOD_NOISE: {
        // The fixed noise table, moved from -F/2..F/2 up to 0..F.
        std::vector<std::int16_t> noise(static_cast<std::size_t>(count));
        osc::wave_noise(full_scale / 2, count, noise.data());
        for (int i = 0; i < count; ++i)
            table[i] = static_cast<std::uint16_t>(std::clamp(noise[static_cast<std::size_t>(i)] + full_scale / 2, 0, full_scale));
        break;
    }
    default: osc::wave_sine_unsigned(full_scale, count, table); break;
    }
}

void kel_awg_set_contr::set_phase(awg_ch_id_t ch, bool notify, double degrees) {
    AWG_CONTR_LOCK("set_phase");
    cells(ch).phase->set(degrees, notify);
    write_phase(ch);
}

void kel_awg_set_contr::set_duty(awg_ch_id_t ch, bool notify, double percent) {
    AWG_CONTR_LOCK("set_duty");
    duty_.set_value(ch, notify, percent);
    const awg_channel_cells& c = cells(ch);
    const bool square = c.base_wave->get() == AWG_WAVE_SQUARE;
    reg().SetPulseParam(hw(ch), c.frequency->get(), c.duty->get(), square ? 1.2e-8 : c.rise_time->get(),
                        square ? 1.2e-8 : c.fall_time->get());
}

void kel_awg_set_contr::set_pulse_width(awg_ch_id_t ch, bool notify, double s) {
    AWG_CONTR_LOCK("set_pulse_width");
    set_duty(ch, notify, s / (1.0 / cells(ch).frequency->get()) * 100);
}

double kel_awg_set_contr::get_pulse_width(awg_ch_id_t ch) const {
    return cells(ch).duty->get() / 100 * (1.0 / cells(ch).frequency->get());
}

void kel_awg_set_contr::set_rise_time(awg_ch_id_t ch, bool notify, double s) {
    AWG_CONTR_LOCK("set_rise_time");
    rise_.set_value(ch, notify, s);
    const awg_channel_cells& c = cells(ch);
    reg().SetPulseParam(hw(ch), c.frequency->get(), c.duty->get(), c.rise_time->get(), c.fall_time->get());
}

void kel_awg_set_contr::set_fall_time(awg_ch_id_t ch, bool notify, double s) {
    AWG_CONTR_LOCK("set_fall_time");
    fall_.set_value(ch, notify, s);
    const awg_channel_cells& c = cells(ch);
    reg().SetPulseParam(hw(ch), c.frequency->get(), c.duty->get(), c.rise_time->get(), c.fall_time->get());
}

void kel_awg_set_contr::set_symmetry(awg_ch_id_t ch, bool notify, double percent) {
    AWG_CONTR_LOCK("set_symmetry");
    symmetry_.set_value(ch, notify, percent);
    reg().SetRampParam(hw(ch), cells(ch).frequency->get(), cells(ch).symmetry->get());
}

void kel_awg_set_contr::set_mod_freq(awg_ch_id_t ch, bool notify, double hz) {
    AWG_CONTR_LOCK("set_mod_freq");
    cells(ch).mod_frequency->set(hz, notify);
    reg().set_mod_freq(hw(ch), cells(ch).mod_frequency->get());
    reg().apply_update();
}

void kel_awg_set_contr::set_mod_depth(awg_ch_id_t ch, bool notify, double percent) {
    AWG_CONTR_LOCK("set_mod_depth");
    const double depth = std::clamp(percent, 0.0, 120.0);
    cells(ch).mod_depth->set(depth, notify);
    reg().set_mod_depth(hw(ch), depth);
}

void kel_awg_set_contr::set_freq_offset(awg_ch_id_t ch, bool notify, bool show_prompt, double hz) {
    AWG_CONTR_LOCK("set_freq_offset");
    freq_offset_.set_value(ch, notify, show_prompt, hz);
    reg().set_ch_mod_freq_dev(hw(ch), cells(ch).mod_freq_offset->get());
}

void kel_awg_set_contr::set_freq_jump(awg_ch_id_t ch, bool notify, double hz) {
    AWG_CONTR_LOCK("set_freq_jump");
    freq_jump_.set_value(ch, notify, hz);
    const double h = cells(ch).mod_freq_jump->get();
    const double f = cells(ch).frequency->get();
    if (greater_equal(h, f))
        set_sweep_start_stop_freq1(ch, false, f, h);
    else
        set_sweep_start_stop_freq1(ch, false, h, f);
}

void kel_awg_set_contr::set_sweep_start_stop_freq1(awg_ch_id_t ch, bool notify, double start, double stop) {
    AWG_CONTR_LOCK("set_sweep_start_stop_freq1");
    const double centre = (start + stop) * 0.5;
    const double half_span = std::fabs(stop - start) * 0.5;
    reg().set_frequency(hw(ch), centre);
    reg().set_ch_mod_freq_dev(hw(ch), half_span);
    if (OSC_LOG_ON())
        std::printf("sweep centre=%f, half span=%f\n", centre, half_span);
    cells(ch).sweep_start->set(start, notify);
    cells(ch).sweep_stop->set(stop, notify);
}

void kel_awg_set_contr::set_sweep_start_stop_freq(awg_ch_id_t ch, int which, bool notify, double hz) {
    AWG_CONTR_LOCK("set_sweep_start_stop_freq");
    start_stop_.set_value(ch, which == 1, notify, hz);
    set_mod_wave(ch, cells(ch).mod_wave->get(), notify);
    set_sweep_start_stop_freq1(ch, false, cells(ch).sweep_start->get(), cells(ch).sweep_stop->get());
}

void kel_awg_set_contr::set_sweep_time(awg_ch_id_t ch, bool notify, double s) {
    AWG_CONTR_LOCK("set_sweep_time");
    sweep_time_.set_value(ch, notify, s);
    reg().set_mod_freq(hw(ch), 1.0 / cells(ch).sweep_time->get());
}

void kel_awg_set_contr::set_sweep_type(awg_ch_id_t ch, unsigned char type, bool notify) {
    AWG_CONTR_LOCK("set_sweep_type");
    cells(ch).sweep_type->set(type, notify);
    set_mod_wave(ch, cells(ch).mod_wave->get(), notify);
}
