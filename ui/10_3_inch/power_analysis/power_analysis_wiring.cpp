#include "ui/10_3_inch/power_analysis/power_analysis_wiring.h"

#include "core/acquire/AcquireControl.h"
#include "core/autoset/AutoSetControl.h"
#include "board/api/BuzzerControl.h"
#include "data/sys_param/DataCellIO.h"
#include "core/hardware/DeferredActions.h"
#include "plugins/math/FFTControl.h"
#include "core/hardware/HW_TaskManager.h"
#include "plugins/math/MathControl.h"
#include "data/language/PromptManager.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "plugins/bode/bode_control.h"
#include "ui/10_3_inch/main_ui/default_setup.h"
#include "core/counter/kel_counter_system.h"
#include "core/measure/kel_meas_control.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "core/measure/meas_control_links.h"
#include "core/measure/meas_engine.h"
#include "core/wave_display/wave_window/wave_views.h"
#include "core/horizontal/x_scale_table.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

kel_power_analysis_control& pa() { return kel_power_analysis_control::instance(); }

YModel* channel_model(int ch) {
    YControl* y = get_y_controller();
    return y ? y->get_model(ch) : nullptr;
}

// What the analysis's set-ups, its auto set and its guided procedures may change, as the user
// had it when the analysis was switched on.
struct UserSetup {
    static constexpr int kAnalog = 4;
    static constexpr int kChannels = 16;
    static constexpr int kMath1 = 4;
    struct Analog {
        std::int8_t scale = 0;
        std::uint8_t coarse_en = 0;
        std::int16_t fine = 0;
        std::uint8_t bandwidth = 0;
        std::uint8_t coupling = 0;
        std::uint8_t unit = 0;
        std::int16_t position = 0;
        std::int8_t time_scale = 0;
        bool time_fine = false;
        std::int64_t depth = 0;
    };
    struct Item {
        std::uint8_t item, src1, src2;
        bool operator==(const Item& o) const { return item == o.item && src1 == o.src1 && src2 == o.src2; }
    };
    static constexpr int kRunRequest = 6;
    bool has_math = false, has_meas = false;
    bool running = false;  // the acquisition ran (a guided step leaves it stopped on SINGLE)
    bool active[kChannels] = {};
    Analog analog[kAnalog];
    int math_type = 0, math_op = 0, math_src1 = 0, math_src2 = 0;
    std::uint8_t roll = 0;
    int acq_mode = 0, acq_depth = 0;
    std::uint32_t memory_depth = 0;
    std::uint8_t trigger_type = 0, trigger_coupling = 0, sweep = 0, trigger_src = 0, polarity = 0;
    std::int32_t level_position = 0;
    std::vector<Item> items;  // the measurement items 0..55, in list order
    bool meas_on = false, stati_on = false, snap_on = false, trend_on = false;
    std::uint8_t trend_item = 0, trend_src1 = 0, trend_src2 = 0;

    static std::vector<Item> displayed_items() {
        std::vector<Item> out;
        for (const auto& p : kel_meas_control::instance().get_item_list())
            if (p && p->item < kel_power_analysis_control::kFirstItem)
                out.push_back({p->item, p->src1, p->src2});
        return out;
    }

    // False when a controller is missing: then nothing is noted and nothing put back.
    bool take() {
        YControl* y = get_y_controller();
        XControl* x = get_x_controller();
        AcquireControl* a = get_acquire_controller();
        TriggerControl* t = get_trigger_controller();
        MathControl* mc = get_math_controller();
        kel_meas_control& m = kel_meas_control::instance();
        if (!y || !x || !a || !t)
            return false;
        for (int ch = 0; ch < kChannels; ++ch) {
            YModel* c = y->get_model(ch);
            active[ch] = c && c->get_active();
            if (ch >= kAnalog)
                continue;
            if (!c)
                return false;
            analog[ch] = {c->get_scale(),        c->get_coarse_en(), c->get_fine(),
                          c->get_bandwidth(),    c->get_coupling(),  c->get_unit(),
                          c->get_position(),     x->get_scale_index(ch, false),
                          x->get_fine_tuning(ch, false), x->get_depth(ch, false)};
        }
        has_math = mc != nullptr;
        if (mc) {
            math_type = mc->get_math_type(kMath1);
            math_op = mc->get_base_opt(kMath1);
            math_src1 = mc->get_src1(kMath1);
            math_src2 = mc->get_src2(kMath1);
        }
        roll = x->get_roll_en();
        running = a->get_acq_status() != 0;
        acq_mode = static_cast<int>(a->get_acq_mode());
        acq_depth = static_cast<int>(a->get_acq_depth());
        memory_depth = a->get_memory_depth();
        trigger_type = t->get_trigger_type(0);
        trigger_coupling = t->get_trigger_coupling(0);
        sweep = t->get_trigger_mode(0);
        trigger_src = t->get_trigger_src(0, 0);
        polarity = t->get_polarity(0, 0);
        level_position = t->get_position0(0, 0);
        has_meas = m.model() != nullptr;
        if (!has_meas)
            return true;
        items = displayed_items();
        meas_on = m.get_meas_is_on();
        stati_on = m.get_stati_is_on();
        snap_on = m.get_snap_is_on();
        trend_on = m.get_trend_is_on(MEAS_TREND_SLOT);
        trend_item = m.get_trend_param_index(MEAS_TREND_SLOT);
        trend_src1 = m.get_trend_src1_index(MEAS_TREND_SLOT);
        trend_src2 = m.get_trend_src2_index(MEAS_TREND_SLOT);
        return true;
    }

    // Only what differs is written, so a setting the analysis left alone sees no change.
    void put_back() const {
        YControl* y = get_y_controller();
        XControl* x = get_x_controller();
        AcquireControl* a = get_acquire_controller();
        TriggerControl* t = get_trigger_controller();
        MathControl* mc = has_math ? get_math_controller() : nullptr;
        kel_meas_control& m = kel_meas_control::instance();
        if (!y || !x || !a || !t)
            return;
        for (int ch = 0; ch < kAnalog; ++ch) {
            YModel* c = y->get_model(ch);
            if (!c)
                continue;
            const Analog& s = analog[ch];
            if (c->get_active() != active[ch])
                y->apply_channel_active(ch, active[ch], true);
            if (c->get_bandwidth() != s.bandwidth)
                y->set_bandwidth_limit(ch, s.bandwidth, true);
            bool changed = false;
            if (c->get_coarse_en() != s.coarse_en)
                changed |= c->set_coarse_en(s.coarse_en, true);
            if (c->get_fine() != s.fine)
                changed |= c->set_fine(s.fine, true);
            if (c->get_scale() != s.scale)
                changed |= c->set_scale(s.scale, true);
            if (c->get_coupling() != s.coupling)
                changed |= c->set_coupling(s.coupling, true);
            if (c->get_position() != s.position)
                changed |= c->set_position(s.position, true);
            if (c->get_unit() != s.unit)
                c->set_unit(s.unit, true);
            if (changed) {
                hw_push_command(kHwCmdChannel);
                hw_push_command(kHwCmdIoAndLeds);
            }
            if (x->get_fine_tuning(ch, false) != s.time_fine)
                x->set_fine_tuning(ch, s.time_fine, false, true);
            if (x->get_scale_index(ch, false) != s.time_scale)
                x->set_scale_index(ch, s.time_scale, false, true);
            if (x->get_depth(ch, false) != s.depth)
                x->set_depth(ch, s.depth, false, true);
        }
        if (x->get_roll_en() != roll)
            x->set_roll_en(roll, true);
        if (static_cast<int>(a->get_acq_mode()) != acq_mode)
            a->set_acq_mode(acq_mode, true);
        if (static_cast<int>(a->get_acq_depth()) != acq_depth)
            a->set_acq_depth(acq_depth, true);
        if (a->get_memory_depth() != memory_depth)
            a->set_memory_depth(memory_depth, true);
        if (t->get_trigger_type(0) != trigger_type)
            t->set_trigger_type(0, trigger_type, true);
        if (t->get_trigger_src(0, 0) != trigger_src)
            t->set_trigger_src(0, 0, trigger_src, true);
        if (t->get_trigger_coupling(0) != trigger_coupling)
            t->set_trigger_coupling(0, trigger_coupling, true);
        if (t->get_polarity(0, 0) != polarity)
            t->set_polarity(0, 0, polarity, true);
        if (t->get_position0(0, 0) != level_position)
            t->set_position0(0, 0, level_position, true);
        if (t->get_trigger_mode(0) != sweep)
            t->set_trigger_mode(0, sweep, true);
        if (mc && mc->get_math_type(kMath1) != math_type)
            mc->set_math_type(kMath1, math_type, true);
        if (mc && mc->get_base_opt(kMath1) != math_op)
            mc->set_base_opt(kMath1, math_op, true);
        if (mc && mc->get_src1(kMath1) != math_src1)
            mc->set_src1(kMath1, math_src1, true);
        if (mc && mc->get_src2(kMath1) != math_src2)
            mc->set_src2(kMath1, math_src2, true);
        for (int ch = kAnalog; ch < kChannels; ++ch) {
            YModel* c = y->get_model(ch);
            if (c && c->get_active() != active[ch])
                y->apply_channel_active(ch, active[ch], true);
        }
        if (running && a->get_acq_status() == 0)
            a->run(kRunRequest);
        if (!has_meas || !m.model())
            return;
        if (displayed_items() != items) {
            m.remove_items_of_kind(2);
            for (const Item& i : items)
                if (!m.is_item_in_list(i.item, i.src1, i.src2))
                    m.add_item(i.item, i.src1, i.src2);
        }
        if (m.get_snap_is_on() != snap_on)
            m.set_snap_is_on(snap_on, true);
        if (m.get_stati_is_on() != stati_on)
            m.set_stati_is_on(stati_on, true);
        if (m.get_meas_is_on() != meas_on)
            m.set_meas_is_on(meas_on, true);
        if (m.get_trend_param_index(MEAS_TREND_SLOT) != trend_item ||
            m.get_trend_src1_index(MEAS_TREND_SLOT) != trend_src1 ||
            m.get_trend_src2_index(MEAS_TREND_SLOT) != trend_src2)
            m.set_trend_item(MEAS_TREND_SLOT, trend_item, trend_src1, trend_src2);
        if (m.get_trend_is_on(MEAS_TREND_SLOT) != trend_on)
            m.set_trend_is_on(MEAS_TREND_SLOT, trend_on, true);
    }
};

} // namespace

PowerAnalysisLinks power_analysis_links() {
    auto m = [] { return &kel_meas_control::instance(); };
    auto u8 = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    return {
        .remove_items_of_kind = [m](int kind) { m()->remove_items_of_kind(kind); },
        .remove_item = [m, u8](int item, int s1, int s2) { m()->remove_item(u8(item), u8(s1), u8(s2)); },
        .add_item = [m, u8](int item, int s1, int s2) {
            if (!m()->is_item_in_list(u8(item), u8(s1), u8(s2)))
                m()->add_item(u8(item), u8(s1), u8(s2));
        },
        .has_room = [m](int n) { return m()->has_free_tiles(n); },
        .set_meas_on = [m](bool on) { m()->set_meas_is_on(on, true); },
        .set_stati_on = [m](bool on) { m()->set_stati_is_on(on, true); },
        .set_snap_on = [m](bool on) { m()->set_snap_is_on(on, true); },
        .reset_item_statistics = [m](int item) {
            for (const auto& p : m()->get_item_list())
                if (p->item == item)
                    m()->clear_item_statistics(p->item, p->src1, p->src2);
        },
        .set_trend_item = [m, u8](int item, int s1, int s2) {
            m()->set_trend_item(MEAS_TREND_SLOT, u8(item), u8(s1), u8(s2));
        },
        .trend_is_on = [m] { return m()->get_trend_is_on(MEAS_TREND_SLOT); },
        .set_trend_on = [m](bool on, bool notify) { m()->set_trend_is_on(MEAS_TREND_SLOT, on, notify); },
        .counter_frequency = [](int ch) { return kel_counter_system::instance().get_freq_value(ch); },
        .channel_on = [](int ch) {
            YModel* m = channel_model(ch);
            return m && m->get_active();
        },
        .set_channel_on = [](int ch, bool on) {
            if (YControl* y = get_y_controller())
                y->apply_channel_active(ch, on, true);
        },
        .probe_ratio = [](int ch) {
            YModel* m = channel_model(ch);
            return m && m->is_physical() ? m->get_probe() : 1.0f;
        },
        .set_unit = [](int ch, int unit) {
            if (YModel* m = channel_model(ch))
                m->set_unit(static_cast<std::uint8_t>(unit), true);
        },
        .set_coupling = [](int ch, int coupling) {
            YModel* m = channel_model(ch);
            if (!m)
                return false;
            const std::uint8_t old = m->get_coupling();
            m->set_coupling(static_cast<std::uint8_t>(coupling), true);
            return m->get_coupling() != old;
        },
        .set_bandwidth_limit = [](int ch, int limit) {
            if (YControl* y = get_y_controller())
                y->set_bandwidth_limit(ch, limit, true);
        },
        .set_scale_value = [](int ch, double volts) {
            if (YControl* y = get_y_controller())
                y->set_scale_value(ch, true, volts);
        },
        .move_vertical_zero = [](int ch) {
            if (YControl* y = get_y_controller())
                y->move_position(ch, 0);
        },
        .set_position = [](int ch, int position, bool notify) {
            YModel* m = channel_model(ch);
            if (!m)
                return false;
            const std::int16_t old = m->get_position();
            m->set_position(static_cast<std::int16_t>(std::clamp(position, -4000, 4000)), notify);
            return m->get_position() != old;
        },
        .clear_fft_hold = [](int ch) {
            if (FFTControl* f = get_fft_controller())
                f->clear_fft_hold(ch);
        },
        .fine_on = [](int ch) {
            YModel* m = channel_model(ch);
            return m && m->get_coarse_en() != 0;
        },
        .set_fine_on = [](int ch, bool on, bool notify) {
            if (YModel* m = channel_model(ch))
                m->set_coarse_en(on ? 1 : 0, notify);
        },
        .clear_fine_value = [](int ch) {
            YModel* m = channel_model(ch);
            if (!m)
                return false;
            const std::int16_t old = m->get_fine();
            m->set_fine(0, true);
            return m->get_fine() != old;
        },
        .readjust_scale = [](int ch) {
            if (YControl* y = get_y_controller())
                y->adjust_scale(ch, 0);
        },
        .push_command = [](int id) { hw_push_command(id); },
        .set_time_scale_index = [](int ch, int index) {
            if (XControl* x = get_x_controller())
                x->set_scale_index(ch, index, false, true);
        },
        .refresh_time_scale = [](int ch) {
            if (XControl* x = get_x_controller())
                x->update_scale(ch, 0);
        },
        .set_time_depth = [](int ch, std::int64_t depth) {
            if (XControl* x = get_x_controller())
                x->set_depth(ch, depth, false, true);
        },
        .move_time_zero = [](int ch) {
            if (XControl* x = get_x_controller())
                x->move_position(ch, 0);
        },
        .set_time_fine = [](int ch, bool on) {
            if (XControl* x = get_x_controller())
                x->set_fine_tuning(ch, on, false, true);
        },
        .set_time_scale = [](int ch, double ps) {
            if (XControl* x = get_x_controller())
                x->set_scale_time(ch, false, true, ps);
        },
        .scale_table_time = [](int index) { return get_scale_table_time(index); },
        .set_roll = [](bool on) {
            if (XControl* x = get_x_controller())
                x->set_roll_en(on ? 1 : 0, true);
        },
        .acq_status = [] {
            AcquireControl* a = get_acquire_controller();
            return a ? static_cast<int>(a->get_acq_status()) : 0;
        },
        .run = [](int status) {
            if (AcquireControl* a = get_acquire_controller())
                a->run(status);
        },
        .stop = [] {
            if (AcquireControl* a = get_acquire_controller())
                a->stop();
        },
        .set_acq_depth = [](int mode) {
            if (AcquireControl* a = get_acquire_controller())
                a->set_acq_depth(mode, true);
        },
        .set_acq_mode = [](int mode) {
            if (AcquireControl* a = get_acquire_controller())
                a->set_acq_mode(mode, true);
        },
        .sweep = [] {
            TriggerControl* t = get_trigger_controller();
            return t ? static_cast<int>(t->get_trigger_mode(0)) : 0;
        },
        .set_sweep = [u8](int first, int sweep) {
            if (TriggerControl* t = get_trigger_controller())
                t->set_trigger_mode(first, u8(sweep), true);
        },
        .set_trigger_type = [u8](int first, int type) {
            if (TriggerControl* t = get_trigger_controller())
                t->set_trigger_type(first, u8(type), true);
        },
        .set_trigger_src = [u8](int first, int row, int src) {
            if (TriggerControl* t = get_trigger_controller())
                t->set_trigger_src(first, row, u8(src), true);
        },
        .set_trigger_coupling = [u8](int first, int coupling) {
            if (TriggerControl* t = get_trigger_controller())
                t->set_trigger_coupling(first, u8(coupling), true);
        },
        .set_polarity = [u8](int first, int row, int polarity) {
            if (TriggerControl* t = get_trigger_controller())
                t->set_polarity(first, row, u8(polarity), true);
        },
        .set_level_position = [](int src, int row, int position) {
            if (TriggerControl* t = get_trigger_controller())
                t->set_position0(src, row, position, true);
        },
        // MATH1 is recomputed with every acquisition, so no refresh mark is needed after it.
        .set_math1 = [](int op, int src1, int src2) {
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
        },
        .autoset_init = [] {
            if (AutoSetControl* a = get_auto_set_controller())
                a->auto_set_init();
        },
        .autoset_power = [](int type, int v, int i, int periods, double duration) {
            if (AutoSetControl* a = get_auto_set_controller())
                a->auto_set_pwr_analy_operate(type, v, i, periods, duration);
        },
        .prompt = show_prompt_default,
        .beep = [](int hz, int ms) { BuzzerControl::beep(static_cast<std::uint32_t>(hz), ms); },
        .keep_user_setup = [] {
            auto kept = std::make_shared<UserSetup>();
            if (!kept->take())
                return std::function<void()>{};
            return std::function<void()>([kept] { kept->put_back(); });
        },
        .run_on_acquisition = [](std::function<void()> work) {
            return post_deferred_action(std::move(work), "power_analysis_auto_setup");
        },
    };
}

MeasPowerLinks meas_power_program_links() {
    return {
        .power_sources = [](MeasPowerSources* out) {
            if (!pa().has_model() || !out)
                return false;
            const power_analysis_info i = pa().get_analysis_info();
            *out = {i.input_vol_src, i.input_cur_src, i.output_vol_src, i.output_cur_src};
            return true;
        },
        .power_ripple_source = [] { return static_cast<int>(pa().get_ripple_src()); },
        .power_item_value = [](std::uint8_t item, float* out) { return pa().get_pa_item_value(item, out) != 0; },
        // The trend was switched off from the measurement side: only the flag follows.
        .power_set_trend_switch = [](bool on, bool notify) {
            if (kel_power_analysis_model* model = pa().model())
                model->modulation_trend_cell()->set(on, notify);
        },
    };
}

MeasEnginePowerLinks power_analysis_meas_links() {
    return {
        .run_analysis = [](bool power_items) { pa().run_analysis(power_items); },
        .update_harmonics = [](bool fresh) { pa().run_harmonics_statistics(fresh); },
        .count_cycle = [] { pa().count_meas_cycle(); },
    };
}

WaveSoaSources soa_view_sources() {
    return {
        .settings = [](SoaSettings* out) {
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
        },
        .channel = [](int ch, SoaChannelData* out) {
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
        },
        .report = [](bool pass) { pa().record_soa_result(pass); },
        .report_requested = [] { return pa().soa_report_requested(); },
    };
}

default_setup_power_steps power_analysis_default_steps() {
    return {
        // The default setup makes the default mask current again (and stores it).
        .reset_soa_mask = [] {
            if (pa().has_model())
                pa().save_soa_mask(pa().get_soa_mask_points(true));
        },
        // The default setup switches the analysis off with the other settings: the set-up noted
        // when it went on is older than the defaults and must not come back later.
        .forget_power_setup = [] {
            if (pa().has_model())
                pa().forget_user_setup();
        },
    };
}

void connect_power_analysis() {
    pa().links() = power_analysis_links();
    meas_engine_links().power = power_analysis_meas_links();
    meas_power_links() = meas_power_program_links();
    wave_display_hooks().soa = soa_view_sources();
    get_default_setup_power_steps() = power_analysis_default_steps();
}

// Starting a Bode sweep switches the analysis off. The sweep has just set the instrument up
// (and noted the set-up it found, which it puts back when it ends): the analysis must not put
// its own older one back over it. It stays off when the sweep ends: switched on again it would
// note the sweep's restored set-up as the user's.
bode_give_back power_analysis_off_for_sweep() {
    if (pa().has_model() && pa().get_analysis_switch() != 0)
        pa().switch_off_keeping_setup();
    return {};
}
