// The set-ups that prepare the instrument for one analysis, the power-analysis auto set, and
// the two guided procedures (inrush current, turn-on/turn-off time).
#include "plugins/power_analysis/kel_power_analysis_control.h"

#include "data/sys_param/DataCellIO.h"
#include "base/console_log.h"
#include "base/named_lock.h"
#include "plugins/power_analysis/pa_link_call.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kChannelIds = 16;
constexpr int kItemFirstModulation = 23;  // PERIOD; the modulation table runs 23..30
constexpr double kPsPerSecondPerDiv = 0.125e12;  // a duration spread over eight divisions
constexpr int kLastNonRollIndex = 32;

} // namespace

bool kel_power_analysis_control::room_for(int n) { return pa_ask(links_.has_room, false, n); }

void kel_power_analysis_control::add_items(int first, int last, int src1, int src2) {
    for (int item = first; item <= last; ++item)
        pa_call(links_.add_item, item, src1, src2);
}

void kel_power_analysis_control::measurements_on(bool statistics) {
    pa_call(links_.set_meas_on, true);
    pa_call(links_.set_stati_on, statistics);
}

void kel_power_analysis_control::set_math1(int op) {
    const power_analysis_info i = get_analysis_info();
    pa_call(links_.set_math1, op, channel_of(i.input_vol_src), channel_of(i.input_cur_src));
}

double kel_power_analysis_control::clamp_volts_per_div(int ch, double volts) {
    const double p = ch >= 0 && ch < 4 ? pa_ask(links_.probe_ratio, 1.0f, ch) : 1.0;
    return std::clamp(volts, 0.001 * p, 10 * p);
}

void kel_power_analysis_control::setup_power_diagram(bool on, bool notify) {
    if (!model_)
        return;
    if (on)
        set_math1(2);
    model_->pwr_quality_power_diagram_cell()->set(on, notify);
}

void kel_power_analysis_control::apply_analysis_setup(int type) {
    if (!model_ || get_analysis_switch() == 0 || type != get_analysis_type())
        return;
    update_analysis_set_info();
    pa_call(links_.remove_items_of_kind, 3);
    switch (type) {
    case 0:
        setup_power_quality();
        break;
    case 1:
        set_cur_harmonics_table(true, true);
        set_cur_harmonics_hist(false, true);
        reset_harmonics_result();
        break;
    case 2:
        set_inrush_op_steps(0, true);
        break;
    case 3:
        setup_rds_on();
        break;
    case 4:
        setup_switching_loss();
        break;
    case 5:
        setup_slew_rate();
        break;
    case 6:
        setup_soa();
        break;
    case 7:
        set_modulation_trend(true, true);
        break;
    case 8:
        setup_ripple();
        break;
    case 9:
        set_turn_onoff_op_steps(get_turn_onoff_test_type() != 0 ? 1 : 0, true);
        break;
    default:
        break;
    }
}

void kel_power_analysis_control::setup_power_quality() {
    const power_analysis_info i = get_analysis_info();
    pa_call(links_.remove_item, kItemFreq, i.input_vol_src, i.input_vol_src);
    if (room_for(12)) {
        pa_call(links_.add_item, kItemFreq, i.input_vol_src, i.input_vol_src);
        add_items(56, 66, i.input_vol_src, i.input_cur_src);
        measurements_on(true);
    }
    if (get_analysis_switch() != 0)
        setup_power_diagram(true, true);
}

void kel_power_analysis_control::setup_rds_on() {
    const power_analysis_info i = get_analysis_info();
    if (room_for(1)) {
        add_items(68, 68, i.input_vol_src, i.input_cur_src);
        measurements_on(true);
    }
    set_math1(3);
}

void kel_power_analysis_control::setup_switching_loss() {
    const power_analysis_info i = get_analysis_info();
    if (room_for(9)) {
        add_items(69, 77, i.input_vol_src, i.input_cur_src);
        measurements_on(true);
    }
    set_math1(2);
}

void kel_power_analysis_control::setup_slew_rate() {
    const power_analysis_info i = get_analysis_info();
    if (room_for(2)) {
        add_items(78, 79, i.input_vol_src, i.input_cur_src);
        measurements_on(true);
    }
}

void kel_power_analysis_control::setup_soa() {
    if (pa_ask(links_.sweep, 0) == 2)
        pa_call(links_.set_sweep, 0, 0);
    if (pa_ask(links_.acq_status, 0) == 0)
        pa_call(links_.run, 6);
    set_soa_wave(get_analysis_switch() != 0, true);
    {
        named_lock<std::mutex> lk(data_mtx_, "pa_data_mtx", "setup_soa");
        soa_ = {};
    }
    set_analysis_meas_count(0, true);
}

void kel_power_analysis_control::setup_ripple() {
    const power_analysis_info i = get_analysis_info();
    if (room_for(2)) {
        add_items(80, 81, i.input_vol_src, i.input_cur_src);
        measurements_on(true);
    }
}

void kel_power_analysis_control::auto_setup(int type) {
    if (!model_ || get_analysis_switch() == 0)
        return;
    set_analysis_switch(false, true);
    set_analysis_switch(true, true);
    pa_call(links_.set_snap_on, false);
    pa_call(links_.set_meas_on, false);
    pa_call(links_.set_roll, false);
    const power_analysis_info info = get_analysis_info();
    const int v = channel_of(info.input_vol_src), i = channel_of(info.input_cur_src);
    int periods = 0;
    double duration = 0;
    switch (type) {
    case 0:
        periods = get_pwr_quality_period_num();
        break;
    case 1:
        periods = get_cur_harmonics_period_num();
        break;
    case 3:
        periods = 2;
        break;
    case 4:
    case 5:
    case 6:
        periods = 3;
        break;
    case 7:
        periods = 5;
        break;
    case 8:
        duration = get_ripple_duration();
        break;
    default:
        return;
    }
    pa_call(links_.autoset_power, type, v, i, periods, duration);
    pa_call(links_.set_unit, v, 0);
    pa_call(links_.set_unit, i, 1);
    const int setting = type == 8 ? 1 : 0;
    for (int ch : {v, i}) {
        if (pa_ask(links_.set_coupling, false, ch, setting) && pa_ask(links_.channel_on, false, ch))
            pa_call(links_.push_command, 5);
    }
    for (int ch : {v, i})
        pa_call(links_.set_bandwidth_limit, ch, setting);
}

void kel_power_analysis_control::request_auto_setup(int type) {
    auto work = [this, type] {
        auto_setup(type);
        apply_analysis_setup(type);
    };
    if (!links_.run_on_acquisition) {
        work();
        return;
    }
    links_.run_on_acquisition(work);
}

void kel_power_analysis_control::measure_step(int item) {
    if (pa_ask(links_.acq_status, 0) != 0) {
        prompt(kPromptNoTrigger);
        return;
    }
    pa_call(links_.remove_items_of_kind, 2);
    if (room_for(1)) {
        const power_analysis_info i = get_analysis_info();
        pa_call(links_.add_item, item, i.input_vol_src, i.input_cur_src);
        measurements_on(false);
    }
}

void kel_power_analysis_control::set_inrush_op_steps(std::int8_t step, bool notify) {
    if (!model_)
        return;
    DataCellIO<std::int8_t>* cell = model_->inrush_op_steps_cell();
    if (step != -1) {
        cell->set(step, notify);
        WARNING_PRINT("op_steps = %d\n", cell->get());
        return;
    }
    const std::int8_t state = cell->get();
    if (state == 0) {
        const power_analysis_info info = get_analysis_info();
        const int v = channel_of(info.input_vol_src), i = channel_of(info.input_cur_src);
        pa_call(links_.autoset_init);
        for (int ch = 0; ch < kChannelIds; ++ch)
            pa_call(links_.set_channel_on, ch, ch == v || ch == i);
        pa_call(links_.set_time_scale_index, v, 31);
        pa_call(links_.refresh_time_scale, v);
        pa_call(links_.set_time_depth, v, std::int64_t{500});
        pa_call(links_.move_time_zero, v);
        pa_call(links_.set_bandwidth_limit, v, 1);
        pa_call(links_.set_unit, v, 0);
        set_channel_position(v, 0, notify);
        pa_call(links_.move_vertical_zero, v);
        set_channel_fine(v, true, notify);
        pa_call(links_.set_scale_value, v, clamp_volts_per_div(v, get_inrush_max_input_vol() / 6));
        pa_call(links_.set_unit, i, 1);
        set_channel_position(i, 0, notify);
        pa_call(links_.move_vertical_zero, i);
        set_channel_fine(i, true, notify);
        pa_call(links_.set_scale_value, i, clamp_volts_per_div(i, get_inrush_expected_current() / 3));
        pa_call(links_.set_acq_depth, 0);
        pa_call(links_.set_acq_mode, 1);
        pa_call(links_.set_trigger_type, i, 0);
        pa_call(links_.set_trigger_src, i, 0, i);
        pa_call(links_.set_trigger_coupling, i, 0);
        pa_call(links_.set_polarity, i, 0, 2);
        pa_call(links_.set_level_position, i, 0, 250);
        pa_call(links_.set_sweep, i, 2);
        cell->set(1, notify);
    } else if (state == 1) {
        measure_step(67);
        cell->set(-2, notify);
    } else {
        cell->set(-1, notify);
    }
    WARNING_PRINT("op_steps = %d\n", cell->get());
}

void kel_power_analysis_control::set_turn_onoff_op_steps(std::int8_t step, bool notify) {
    if (!model_)
        return;
    DataCellIO<std::int8_t>* cell = model_->turn_onoff_op_steps_cell();
    if (step != -1) {
        cell->set(step, notify);
        return;
    }
    const int t = get_turn_onoff_test_type() != 0 ? 1 : 0;
    const int d = get_turn_onoff_input_type();
    const int s = cell->get();
    if (s == t) {
        const power_analysis_info info = get_analysis_info();
        const int vi = channel_of(info.input_vol_src), vo = channel_of(info.output_vol_src);
        pa_call(links_.autoset_init);
        for (int ch = 0; ch < kChannelIds; ++ch)
            pa_call(links_.set_channel_on, ch, ch == vi || ch == vo);
        const double m = get_turn_onoff_duration() * kPsPerSecondPerDiv;
        if (m > pa_ask(links_.scale_table_time, 0.0, kLastNonRollIndex))
            pa_call(links_.set_roll, false);
        pa_call(links_.set_time_fine, vi, true);
        pa_call(links_.set_time_scale, vi, m);
        pa_call(links_.set_time_depth, vi, std::int64_t{t == 0 ? 125 : 500});
        pa_call(links_.move_time_zero, vi);
        pa_call(links_.set_unit, vi, 0);
        set_channel_position(vi, d == 1 ? -1500 : 0, notify);
        pa_call(links_.move_vertical_zero, vi);
        set_channel_fine(vi, true, notify);
        pa_call(links_.set_scale_value, vi, clamp_volts_per_div(vi, get_turn_onoff_max_vin() / 6));
        const double vout = get_turn_onoff_steady_vout();
        pa_call(links_.set_unit, vo, 0);
        set_channel_position(vo, vout > 0 ? -1500 : vout < 0 ? 1500 : 0, notify);
        pa_call(links_.move_vertical_zero, vo);
        set_channel_fine(vo, true, notify);
        pa_call(links_.set_scale_value, vo, clamp_volts_per_div(vo, std::fabs(vout) / 6));
        pa_call(links_.set_acq_depth, 0);
        pa_call(links_.set_acq_mode, 0);
        const int j = t == 0 ? vi : vo;
        pa_call(links_.set_trigger_type, j, 0);
        pa_call(links_.set_trigger_src, j, 0, j);
        pa_call(links_.set_trigger_coupling, j, 0);
        pa_call(links_.set_polarity, j, 0, 2);
        pa_call(links_.set_level_position, j, 0, t == 0 ? 250 : 1500);
        pa_call(links_.set_sweep, j, 2);
        cell->set(static_cast<std::int8_t>(t == 0 ? 1 : 0), notify);
    } else if (s == 1 - t) {
        measure_step(t != 0 ? 83 : 82);
        cell->set(-2, notify);
    } else {
        cell->set(-1, notify);
    }
}

void kel_power_analysis_control::set_modulation_trend(bool on, bool notify) {
    if (!model_)
        return;
    on = on && get_analysis_switch() != 0;
    model_->modulation_trend_cell()->set(on, notify);
    const power_analysis_info i = get_analysis_info();
    const int src = get_modulation_src() != 0 ? i.input_cur_src : i.input_vol_src;
    pa_call(links_.set_trend_item, kItemFirstModulation + std::min<int>(get_modulation_type(), 7), src, src);
    if (pa_ask(links_.trend_is_on, false) != on)
        pa_call(links_.set_trend_on, on, notify);
}

void kel_power_analysis_control::set_channel_position(int ch, int position, bool notify) {
    const bool changed = pa_ask(links_.set_position, false, ch, position, notify);
    if (ch >= 12 && ch <= 15)
        pa_call(links_.clear_fft_hold, ch);
    if (changed && pa_ask(links_.channel_on, false, ch))
        pa_call(links_.push_command, 5);
}

void kel_power_analysis_control::set_channel_fine(int ch, bool on, bool notify) {
    const bool was = pa_ask(links_.fine_on, false, ch);
    pa_call(links_.set_fine_on, ch, on, notify);
    if (on) {
        if (!was)
            prompt(kPromptFineOn);
        return;
    }
    if (pa_ask(links_.clear_fine_value, false, ch) && pa_ask(links_.channel_on, false, ch))
        pa_call(links_.push_command, 5);
    pa_call(links_.readjust_scale, ch);
    if (was)
        prompt(kPromptFineOff);
}
