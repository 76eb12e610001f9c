#include "power_analysis_wiring.h"

#include "AcquireControl.h"
#include "AutoSetControl.h"
#include "BuzzerControl.h"
#include "DataCellIO.h"
#include "FFTControl.h"
#include "HW_TaskManager.h"
#include "MathControl.h"
#include "PromptManager.h"
#include "TriggerControl.h"
#include "XControl.h"
#include "YControl.h"
#include "YModel.h"
#include "bode_control.h"
#include "default_setup.h"
#include "kel_counter_system.h"
#include "kel_meas_control.h"
#include "kel_power_analysis_control.h"
#include "meas_control_links.h"
#include "meas_engine.h"
#include "wave_views.h"
#include "x_scale_table.h"

#include <algorithm>

namespace {

kel_power_analysis_control& pa() { return kel_power_analysis_control::instance(); }

YModel* channel_model(int ch) {
    YControl* y = get_y_controller();
    return y ? y->get_model(ch) : nullptr;
}

void connect_measurements(PowerAnalysisLinks& l) {
    auto m = [] { return &kel_meas_control::instance(); };
    auto u8 = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    l.remove_items_of_kind = [m](int kind) { m()->remove_items_of_kind(kind); };
    l.remove_item = [m, u8](int item, int s1, int s2) { m()->remove_item(u8(item), u8(s1), u8(s2)); };
    l.add_item = [m, u8](int item, int s1, int s2) {
        if (!m()->is_item_in_list(u8(item), u8(s1), u8(s2)))
            m()->add_item(u8(item), u8(s1), u8(s2));
    };
    l.has_room = [m](int n) { return m()->has_free_tiles(n); };
    l.set_meas_on = [m](bool on) { m()->set_meas_is_on(on, true); };
    l.set_stati_on = [m](bool on) { m()->set_stati_is_on(on, true); };
    l.set_snap_on = [m](bool on) { m()->set_snap_is_on(on, true); };
    l.reset_item_statistics = [m](int item) {
        for (const auto& p : m()->get_item_list())
            if (p->item == item)
                m()->clear_item_statistics(p->item, p->src1, p->src2);
    };
    l.set_trend_item = [m, u8](int item, int s1, int s2) {
        m()->set_trend_item(MEAS_TREND_SLOT, u8(item), u8(s1), u8(s2));
    };
    l.trend_is_on = [m] { return m()->get_trend_is_on(MEAS_TREND_SLOT); };
    l.set_trend_on = [m](bool on, bool notify) { m()->set_trend_is_on(MEAS_TREND_SLOT, on, notify); };
    l.counter_frequency = [](int ch) { return kel_counter_system::instance().get_freq_value(ch); };
}

void connect_channels(PowerAnalysisLinks& l) {
    l.channel_on = [](int ch) {
        YModel* m = channel_model(ch);
        return m && m->get_active();
    };
    l.set_channel_on = [](int ch, bool on) {
        if (YControl* y = get_y_controller())
            y->apply_channel_active(ch, on, true);
    };
    l.probe_ratio = [](int ch) {
        YModel* m = channel_model(ch);
        return m && m->is_physical() ? m->get_probe() : 1.0f;
    };
    l.set_unit = [](int ch, int unit) {
        if (YModel* m = channel_model(ch))
            m->set_unit(static_cast<std::uint8_t>(unit), true);
    };
    l.set_coupling = [](int ch, int coupling) {
        YModel* m = channel_model(ch);
        if (!m)
            return false;
        const std::uint8_t old = m->get_coupling();
        m->set_coupling(static_cast<std::uint8_t>(coupling), true);
        return m->get_coupling() != old;
    };
    l.set_bandwidth_limit = [](int ch, int limit) {
        if (YControl* y = get_y_controller())
            y->set_bandwidth_limit(ch, limit, true);
    };
    l.set_scale_value = [](int ch, double volts) {
        if (YControl* y = get_y_controller())
            y->set_scale_value(ch, true, volts);
    };
    l.move_vertical_zero = [](int ch) {
        if (YControl* y = get_y_controller())
            y->move_position(ch, 0);
    };
    l.set_position = [](int ch, int position, bool notify) {
        YModel* m = channel_model(ch);
        if (!m)
            return false;
        const std::int16_t old = m->get_position();
        m->set_position(static_cast<std::int16_t>(std::clamp(position, -4000, 4000)), notify);
        return m->get_position() != old;
    };
    l.clear_fft_hold = [](int ch) {
        if (FFTControl* f = get_fft_controller())
            f->clear_fft_hold(ch);
    };
    l.fine_on = [](int ch) {
        YModel* m = channel_model(ch);
        return m && m->get_coarse_en() != 0;
    };
    l.set_fine_on = [](int ch, bool on, bool notify) {
        if (YModel* m = channel_model(ch))
            m->set_coarse_en(on ? 1 : 0, notify);
    };
    l.clear_fine_value = [](int ch) {
        YModel* m = channel_model(ch);
        if (!m)
            return false;
        const std::int16_t old = m->get_fine();
        m->set_fine(0, true);
        return m->get_fine() != old;
    };
    l.readjust_scale = [](int ch) {
        if (YControl* y = get_y_controller())
            y->adjust_scale(ch, 0);
    };
    l.push_command = [](int id) { hw_push_command(id); };
}

void connect_timebase_and_acquisition(PowerAnalysisLinks& l) {
    l.set_time_scale_index = [](int ch, int index) {
        if (XControl* x = get_x_controller())
            x->set_scale_index(ch, index, false, true);
    };
    l.refresh_time_scale = [](int ch) {
        if (XControl* x = get_x_controller())
            x->update_scale(ch, 0);
    };
    l.set_time_depth = [](int ch, std::int64_t depth) {
        if (XControl* x = get_x_controller())
            x->set_depth(ch, depth, false, true);
    };
    l.move_time_zero = [](int ch) {
        if (XControl* x = get_x_controller())
            x->move_position(ch, 0);
    };
    l.set_time_fine = [](int ch, bool on) {
        if (XControl* x = get_x_controller())
            x->set_fine_tuning(ch, on, false, true);
    };
    l.set_time_scale = [](int ch, double ps) {
        if (XControl* x = get_x_controller())
            x->set_scale_time(ch, false, true, ps);
    };
    l.scale_table_time = [](int index) { return get_scale_table_time(index); };
    l.set_roll = [](bool on) {
        if (XControl* x = get_x_controller())
            x->set_roll_en(on ? 1 : 0, true);
    };
    l.acq_status = [] {
        AcquireControl* a = get_acquire_controller();
        return a ? static_cast<int>(a->get_acq_status()) : 0;
    };
    l.run = [](int status) {
        if (AcquireControl* a = get_acquire_controller())
            a->run(status);
    };
    l.stop = [] {
        if (AcquireControl* a = get_acquire_controller())
            a->stop();
    };
    l.set_acq_depth = [](int mode) {
        if (AcquireControl* a = get_acquire_controller())
            a->set_acq_depth(mode, true);
    };
    l.set_acq_mode = [](int mode) {
        if (AcquireControl* a = get_acquire_controller())
            a->set_acq_mode(mode, true);
    };
}

void connect_trigger_math_autoset(PowerAnalysisLinks& l) {
    auto u8 = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    l.sweep = [] {
        TriggerControl* t = get_trigger_controller();
        return t ? static_cast<int>(t->get_trigger_mode(0)) : 0;
    };
    l.set_sweep = [u8](int first, int sweep) {
        if (TriggerControl* t = get_trigger_controller())
            t->set_trigger_mode(first, u8(sweep), true);
    };
    l.set_trigger_type = [u8](int first, int type) {
        if (TriggerControl* t = get_trigger_controller())
            t->set_trigger_type(first, u8(type), true);
    };
    l.set_trigger_src = [u8](int first, int row, int src) {
        if (TriggerControl* t = get_trigger_controller())
            t->set_trigger_src(first, row, u8(src), true);
    };
    l.set_trigger_coupling = [u8](int first, int coupling) {
        if (TriggerControl* t = get_trigger_controller())
            t->set_trigger_coupling(first, u8(coupling), true);
    };
    l.set_polarity = [u8](int first, int row, int polarity) {
        if (TriggerControl* t = get_trigger_controller())
            t->set_polarity(first, row, u8(polarity), true);
    };
    l.set_level_position = [](int src, int row, int position) {
        if (TriggerControl* t = get_trigger_controller())
            t->set_position0(src, row, position, true);
    };
    // MATH1 is recomputed with every acquisition, so no refresh mark is needed after it.
    l.set_math1 = [](int op, int src1, int src2) {
        MathControl* mc = get_math_controller();
        if (!mc)
            return;
        constexpr int kMath1 = 4;
        mc->set_math_type(kMath1, 0, true);
        mc->set_base_opt(kMath1, op, true);
        mc->set_src1(kMath1, src1, true);
        mc->set_src2(kMath1, src2, true);
        if (YControl* y = get_y_controller())
            y->apply_channel_active(kMath1, true, true);
    };
    l.autoset_init = [] {
        if (AutoSetControl* a = get_auto_set_controller())
            a->auto_set_init();
    };
    l.autoset_power = [](int type, int v, int i, int periods, double duration) {
        if (AutoSetControl* a = get_auto_set_controller())
            a->auto_set_pwr_analy_operate(type, v, i, periods, duration);
    };
    l.prompt = [](int id) { show_prompt(id, 2, PROMPT_LEVEL_AUTO, 5); };
    l.beep = [](int hz, int ms) { BuzzerControl::beep(static_cast<std::uint32_t>(hz), ms); };
}

void connect_engine_and_measurement_control() {
    MeasEngineLinks& e = meas_engine_links();
    e.power_run_analysis = [](bool power_items) { pa().run_analysis(power_items); };
    e.power_update_harmonics = [](bool fresh) { pa().run_harmonics_statistics(fresh); };
    e.power_count_cycle = [] { pa().count_meas_cycle(); };
    MeasControlLinks& m = meas_control_links();
    m.power_sources = [](MeasPowerSources* out) {
        if (!pa().has_model() || !out)
            return false;
        const power_analysis_info i = pa().get_analysis_info();
        *out = {i.input_vol_src, i.input_cur_src, i.output_vol_src, i.output_cur_src};
        return true;
    };
    m.power_ripple_source = [] { return static_cast<int>(pa().get_ripple_src()); };
    m.power_item_value = [](std::uint8_t item, float* out) { return pa().get_pa_item_value(item, out) != 0; };
    // The trend was switched off from the measurement side: only the flag follows.
    m.power_set_trend_switch = [](bool on, bool notify) {
        if (kel_power_analysis_model* model = pa().model())
            model->modulation_trend_cell()->set(on, notify);
    };
}

void connect_soa_view() {
    WaveViewSources& s = wave_view_sources();
    s.soa_settings = [](SoaSettings* out) {
        kel_power_analysis_control& c = pa();
        if (!c.has_model() || !out)
            return false;
        const power_analysis_info i = c.get_analysis_info();
        out->voltage_channel = kel_power_analysis_control::kSourceChannel[std::min<int>(i.input_vol_src, 4)];
        out->current_channel = kel_power_analysis_control::kSourceChannel[std::min<int>(i.input_cur_src, 4)];
        out->x_min = c.get_soa_x_min();
        out->x_max = c.get_soa_x_max();
        out->y_min = c.get_soa_y_min();
        out->y_max = c.get_soa_y_max();
        out->mask_mode = c.get_soa_mask_type() == 0 ? 0 : 1;
        out->v_max = c.get_soa_vol_lim();
        out->i_max = c.get_soa_cur_lim();
        out->p_max = c.get_soa_power_lim();
        out->polygon.clear();
        for (const soa_mask_point& p : c.get_soa_mask_points(false))
            out->polygon.push_back({p.voltage, p.current});
        return true;
    };
    s.soa_channel = [](int ch, SoaChannelData* out) {
        AcquireControl* a = get_acquire_controller();
        YControl* y = get_y_controller();
        YModel* m = channel_model(ch);
        const DATA_ZOOM_INFO* d = a ? a->get_main_data_info(ch) : nullptr;
        const float* w = a ? a->get_main_wave_buffer(ch) : nullptr;
        if (!out || !y || !m || !d || !w || d->End <= d->Start || d->Start < 0)
            return false;
        out->samples.assign(w + d->Start, w + d->End);
        out->scale = static_cast<float>(y->get_scale_value(ch) / 500.0);
        out->zero = static_cast<float>(m->get_position() + 2048);
        return true;
    };
    s.soa_report = [](bool pass) { pa().record_soa_result(pass); };
    s.soa_report_requested = [] { return pa().soa_report_requested(); };
}

} // namespace

void connect_power_analysis() {
    PowerAnalysisLinks& l = pa().links();
    connect_measurements(l);
    connect_channels(l);
    connect_timebase_and_acquisition(l);
    connect_trigger_math_autoset(l);
    connect_engine_and_measurement_control();
    connect_soa_view();
    // The default setup makes the default mask current again (and stores it).
    get_default_setup_steps().reset_soa_mask = [] {
        if (pa().has_model())
            pa().save_soa_mask(pa().get_soa_mask_points(true));
    };
    // Starting a Bode sweep switches the analysis off.
    get_bode_close_links().power_analysis_off = [] {
        if (pa().has_model() && pa().get_analysis_switch() != 0)
            pa().set_analysis_switch(false, true);
    };
}
