#include "plugins/awg/control/kel_awg_set_contr.h"

#include "core/panel_leds/PanelLedControl.h"
#include "plugins/awg/awg_command_queue.h"
#include "plugins/awg/control/awg_contr_lock.h"
#include "plugins/awg/awg_model.h"
#include "base/console_log.h"
#include "plugins/awg/ka_awg_reg.h"
#include "plugins/awg/kel_awg_config.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

using awg_contr::cells;
using awg_contr::hw;

namespace {

std::atomic<kel_awg_set_contr*> g_instance{nullptr};


} // namespace

kel_awg_set_contr* kel_awg_set_contr::instance() { return g_instance.load(std::memory_order_acquire); }

kel_awg_set_contr* kel_awg_set_contr::create() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The sender registers its own stop at exit: the queued words go out, then it ends.
        awg_command_queue::start_sender();
        auto* c = new kel_awg_set_contr();  // lives for the process
        g_instance.store(c, std::memory_order_release);
        c->awg_hw_sync();
    });
    return instance();
}

kel_awg_set_contr::kel_awg_set_contr()
    : model_(awg_model::create()),
      config_(nullptr),
      freq_(50000000.0, 0.000001, 1000.0),
      freq_offset_(12500000.0, 0.0, 100.0),
      freq_jump_(12500000.0, 0.0, 100.0),
      duty_(99.0, 1.0, 50.0),
      rise_(1.0, 1.2e-8, 1.2e-8),
      fall_(1.0, 1.2e-8, 1.2e-8),
      amp_(6.0, 0.02, 0.1),
      offset_(3.0, -3.0, 0.0),
      impend_(1000000.0, 50.0, 1000000.0),
      base_wave_(6, 0, 0),
      work_mode_(5, 0, 0),
      low_(3.0, -3.0, 0.0),
      high_(3.0, -3.0, 0.0),
      symmetry_(99.9, 0.1, 50.0),
      sweep_time_(500.0, 0.001, 1.0),
      start_stop_(50000000.0, 0.000001, 1000.0) {
    if (OSC_LOG_ON())
        std::printf("awg output switch: G1 %d, G2 %d\n", cells(0).output_switch->get(), cells(1).output_switch->get());
    // The register link with its bring-up and the calibration load.
    config_ = kel_awg_config::create();
}

ka_awg_reg& kel_awg_set_contr::reg() const { return *config_->reg(); }

void kel_awg_set_contr::awg_hw_sync() {
    AWG_CONTR_LOCK("awg_hw_sync");
    for (awg_ch_id_t ch : {AWG_CH_1, AWG_CH_2})
        set_output_switch(ch, AWG_OUTPUT_OFF, false);
    for (awg_ch_id_t ch : {AWG_CH_1, AWG_CH_2})
        set_work_mode(ch, AWG_MODE_CONTINUOUS, false);
    for (awg_ch_id_t ch : {AWG_CH_1, AWG_CH_2})
        set_base_wave(ch, AWG_WAVE_SINE, false);
    for (awg_ch_id_t ch : {AWG_CH_1, AWG_CH_2}) {
        cells(ch).reverse->set(0, false);
        reg().set_output_reverse(hw(ch), false);
    }
    if (OSC_LOG_ON())
        std::printf("awg_hw_sync done\n");
}

void kel_awg_set_contr::set_output_switch(awg_ch_id_t ch, awg_output_sw_t on, bool notify) {
    AWG_CONTR_LOCK("set_output_switch");
    std::printf("set_output_switch %d\n", on);
    const int res = cells(ch).output_switch->set(on, notify) ? 1 : 0;
    std::printf("set_output_onoff res=%d\r\n", res);
    config_->set_output_onoff(hw(ch), on != AWG_OUTPUT_OFF);
    if (PanelLedControl* led = PanelLedControl::instance())
        led->update_to_hw();
}

void kel_awg_set_contr::set_reverse(awg_ch_id_t ch, bool reverse, bool notify) {
    AWG_CONTR_LOCK("set_reverse");
    cells(ch).reverse->set(reverse ? 1 : 0, notify);
    reg().set_output_reverse(hw(ch), reverse);
}

void kel_awg_set_contr::set_current_ch(awg_ch_id_t ch, bool notify) {
    AWG_CONTR_LOCK("set_current_ch");
    model_->current_ch()->set(static_cast<awg_ch_id_t>(ch & 1), notify);
}

void kel_awg_set_contr::set_work_mode(awg_ch_id_t ch, awg_output_type_t mode, bool notify) {
    AWG_CONTR_LOCK("set_work_mode");
    work_mode_.set_value(ch, mode, notify);
    config_->set_output_type(hw(ch), cells(ch).output_type->get());
    execute_base_wave(ch, cells(ch).base_wave->get());
    execute_current_mod(ch);
}

void kel_awg_set_contr::set_base_wave(awg_ch_id_t ch, awg_base_wave_t wave, bool notify) {
    AWG_CONTR_LOCK("set_base_wave");
    amp_.set_value(ch, notify, cells(ch).amplitude->get());
    offset_.set_value(ch, notify, cells(ch).offset->get());
    base_wave_.set_value(ch, wave, notify);
    freq_.set_value(ch, notify, cells(ch).frequency->get());
    freq_offset_.set_value(ch, notify, false, cells(ch).mod_freq_offset->get());
    freq_jump_.set_value(ch, notify, cells(ch).mod_freq_jump->get());
    execute_base_wave(ch, cells(ch).base_wave->get());
    execute_current_mod(ch);
}

void kel_awg_set_contr::set_frequency(awg_ch_id_t ch, bool notify, double hz) {
    AWG_CONTR_LOCK("set_frequency");
    freq_.set_value(ch, notify, hz);
    if (cells(ch).output_type->get() == AWG_MODE_FM)
        freq_offset_.set_value(ch, notify, false, cells(ch).mod_freq_offset->get());
    switch (cells(ch).base_wave->get()) {
    case AWG_WAVE_RAMP:
        symmetry_.set_value(ch, notify, cells(ch).symmetry->get());
        execute_base_wave(ch, AWG_WAVE_RAMP);
        break;
    case AWG_WAVE_PULSE:
        rise_.set_value(ch, notify, cells(ch).rise_time->get());
        fall_.set_value(ch, notify, cells(ch).fall_time->get());
        duty_.set_value(ch, notify, cells(ch).duty->get());
        execute_base_wave(ch, AWG_WAVE_PULSE);
        break;
    case AWG_WAVE_SQUARE:
        duty_.set_value(ch, notify, cells(ch).duty->get());
        execute_base_wave(ch, AWG_WAVE_SQUARE);
        break;
    default:
        reg().set_frequency(hw(ch), cells(ch).frequency->get());
        break;
    }
    execute_current_mod(ch);
    reg().apply_update();
}

void kel_awg_set_contr::set_period(awg_ch_id_t ch, bool notify, double s) {
    AWG_CONTR_LOCK("set_period");
    if (s < 2e-8) {
        awg_limits::prompt(awg_limits::kPromptLimit);
        set_frequency(ch, notify, 50000000.0);
    } else {
        set_frequency(ch, notify, 1.0 / s);
    }
}

void kel_awg_set_contr::set_load(awg_ch_id_t ch, double ohms, bool notify) {
    AWG_CONTR_LOCK("set_load");
    impend_.set_value(ch, notify, ohms);
}

void kel_awg_set_contr::apply_channel(awg_ch_id_t ch) {
    AWG_CONTR_LOCK("apply_channel");
    // Programmed as set_frequency and set_offset do: a DC level has no amplitude (an amplitude
    // would choose another output range and with it other offset codes).
    const bool dc = cells(ch).base_wave->get() == AWG_WAVE_DC;
    reg().set_frequency(hw(ch), cells(ch).frequency->get());
    apply_amp_offset(ch, dc ? 0.0 : cells(ch).amplitude->get(), cells(ch).offset->get());
    reg().apply_update();
}

void kel_awg_set_contr::copy_channel(awg_ch_id_t src, awg_ch_id_t dst) {
    AWG_CONTR_LOCK("copy_channel");
    const awg_channel_cells& s = cells(src);
    impend_.set_value(dst, true, s.impedance->get());
    set_base_wave(dst, s.base_wave->get(), true);
    set_frequency(dst, true, s.frequency->get());
    set_amplitude(dst, true, s.amplitude->get());
    set_offset(dst, true, s.offset->get());
    set_phase(dst, true, s.phase->get());
    set_duty(dst, true, s.duty->get());
    set_symmetry(dst, true, s.symmetry->get());
    set_rise_time(dst, true, s.rise_time->get());
    set_fall_time(dst, true, s.fall_time->get());
    set_mod_wave(dst, s.mod_wave->get(), true);
    set_mod_freq(dst, true, s.mod_frequency->get());
    const double depth = std::clamp(s.mod_depth->get(), 0.0, 120.0);
    cells(dst).mod_depth->set(depth, true);
    reg().set_mod_depth(hw(dst), depth);
    set_freq_offset(dst, true, false, s.mod_freq_offset->get());
    set_work_mode(dst, s.output_type->get(), true);
    set_output_switch(dst, s.output_switch->get(), true);
    const bool reverse = s.reverse->get() != 0;
    cells(dst).reverse->set(reverse ? 1 : 0, true);
    reg().set_output_reverse(hw(dst), reverse);
    set_freq_jump(dst, true, s.mod_freq_jump->get());
    // Start, then stop; but a start above the destination's present stop would be cut down
    // to it, so then the stop goes first.
    const double start = s.sweep_start->get(), stop = s.sweep_stop->get();
    if (start > cells(dst).sweep_stop->get()) {
        set_sweep_start_stop_freq(dst, 1, true, stop);
        set_sweep_start_stop_freq(dst, 0, true, start);
    } else {
        set_sweep_start_stop_freq(dst, 0, true, start);
        set_sweep_start_stop_freq(dst, 1, true, stop);
    }
    set_sweep_type(dst, s.sweep_type->get(), true);
    set_sweep_time(dst, true, s.sweep_time->get());
    execute_base_wave(dst, cells(dst).base_wave->get());
    execute_current_mod(dst);
}

void kel_awg_set_contr::copy_g1_to_g2() {
    AWG_CONTR_LOCK("copy_g1_to_g2");
    copy_channel(AWG_CH_1, AWG_CH_2);
    model_->copy_count()->set(static_cast<unsigned char>(model_->copy_count()->get() + 1), false);
}

void kel_awg_set_contr::copy_g2_to_g1() {
    AWG_CONTR_LOCK("copy_g2_to_g1");
    copy_channel(AWG_CH_2, AWG_CH_1);
    model_->copy_count()->set(static_cast<unsigned char>(model_->copy_count()->get() + 1), false);
}

double kel_awg_set_contr::get_high_level(awg_ch_id_t ch) const { return model_->get_high_level(ch); }
double kel_awg_set_contr::get_low_level(awg_ch_id_t ch) const { return model_->get_low_level(ch); }

void kel_awg_set_contr::get_arb_path(awg_ch_id_t ch, char* buffer, std::size_t size) const {
    model_->get_arb_path(ch, buffer, size);
}

bool kel_awg_set_contr::get_arb_name(awg_ch_id_t ch, char* buffer, std::size_t size) const {
    return model_->get_arb_name(ch, buffer, size);
}

bool kel_awg_set_contr::get_mod_arb_name(awg_ch_id_t ch, char* buffer, std::size_t size) const {
    return model_->get_mod_arb_name(ch, buffer, size);
}

bool kel_awg_set_contr::resolve_arb_path(const char* path, char* out, std::size_t size) {
    return awg_model::resolve_arb_path(path, out, size);
}

scpi_awg_channel_services awg_channel_scpi_services() {
    return {
        .apply_channel = [](int ch) {
            if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
                c->apply_channel(static_cast<awg_ch_id_t>(ch & 1));
        },
        .set_output_switch = [](int ch, bool on) {
            if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
                c->set_output_switch(static_cast<awg_ch_id_t>(ch & 1), on ? AWG_OUTPUT_ON : AWG_OUTPUT_OFF, true);
        },
    };
}
