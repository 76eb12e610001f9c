// The sweep: switching on and off, the frequency table, storing a point after each
// acquisition and setting up the next one on G1.
#include "plugins/bode/bode_control.h"
#include "plugins/bode/bode_links.h"

#include "core/acquire/AcquireControl.h"
#include "core/autoset/AutoSetControl.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/mso/MsoLoopHooks.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "plugins/awg/awg_model.h"
#include "plugins/awg/awg_types.h"
#include "data/sys_param/cell_lock.h"
#include "base/console_log.h"
#include "plugins/awg/ka_awg_reg.h"
#include "plugins/awg/kel_awg_config.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "plugins/utility/kel_utility_control.h"
#include "usr_lib/window_services.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bode_control* g_bode = nullptr;

constexpr int kAcqModeHighRes = 2;
constexpr int kDepthAuto = 0;
constexpr int kDepthManual = 1;
constexpr std::uint32_t kBodeDepth = 100000;
constexpr int kStateSweeping = 2;
constexpr int kStateSingleDone = 3;
constexpr int kXScale1us = 18;
constexpr int kBandwidthLimitBelowHz = 4999999;

} // namespace

bode_panel_links& get_bode_panel_links() {
    static bode_panel_links l;
    return l;
}

// The sweep holds the same lock state as the windows' message boxes and dialogs.
bode_panel_links bode_panel_program_links() {
    return {.set_key_lock_state = key_lock_program_services().set_key_lock_state};
}

bode_close_links& get_bode_close_links() {
    static bode_close_links links;
    return links;
}

bode_control* bode_control::instance() { return g_bode; }

int bode_controller_init() {
    if (!g_bode)
        g_bode = new bode_control();  // lives for the process
    g_bode->start_stop(false, true);
    g_bode->model().set_finish_point(0, true);
    return 1;
}

bode_control::bode_control() = default;

bode_point* bode_control::point(int i) { return i >= 0 && i < kMaxPoints ? &points_[i] : nullptr; }

void bode_control::set_dut_in(unsigned ch, bool notify) {
    const unsigned in = model_.get_dut_in(), out = model_.get_dut_out();
    if (ch == out && ch != in)
        model_.set_dut_out(in, notify);
    model_.set_dut_in(ch, notify);
}

void bode_control::set_dut_out(unsigned ch, bool notify) {
    const unsigned in = model_.get_dut_in(), out = model_.get_dut_out();
    if (ch == in && ch != out)
        model_.set_dut_in(out, notify);
    model_.set_dut_out(ch, notify);
}

void bode_control::start_stop(bool on, bool notify) {
    const bool applied = model_.get_bode_apply_raw();
    if (on && applied)
        return;
    if (on) {
        save_user_setup();
        start();
        model_.set_bode_apply(true, notify);
        return;
    }
    if (applied) {
        stop();
        if (AcquireControl* a = get_acquire_controller())
            a->set_acq_depth(kDepthAuto, true);
    }
    model_.set_bode_apply(false, notify);
    // Once no sweep step runs any more (they check the switch).
    if (applied)
        restore_user_setup();
}

void bode_control::start() {
    std::fill(std::begin(points_), std::end(points_), bode_point{});
    built_ = 0;
    clip_retries_ = 0;
    model_.set_finish_point(0, true);
    model_.set_auto_amp_base(0, true);
    model_.set_auto_amp_offset(0, true);
    model_.set_auto_phase_base(0, true);
    model_.set_auto_phase_offset(0, true);
    model_.set_scan_index(0, true);
    model_.set_cursor_select1(0, true);
    model_.set_cursor_select2(0, true);
    model_.set_pm_fre(0, true);
    model_.set_pm_pha(0, true);
    model_.set_gm_fre(0, true);
    model_.set_gm_amp(0, true);
    const int in = static_cast<int>(model_.get_dut_in());
    const int out = static_cast<int>(model_.get_dut_out());
    if (kel_awg_set_contr* g = kel_awg_set_contr::instance())
        g->set_output_switch(AWG_CH_1, AWG_OUTPUT_ON, false);
    model_.set_state(kStateSweeping, true);
    YControl* y = get_y_controller();
    if (y) {
        for (int ch : {in, out}) {
            YModel* m = y->get_model(ch);
            if (ch > 15 || !m || !m->get_active())
                y->set_channel_active(ch, true);
        }
    }
    model_.set_scan_index(0, false);
    step_count_ = 0;
    if (y && model_.get_end_rate_hz() <= kBandwidthLimitBelowHz) {
        y->set_bandwidth_limit(in, 1, true);
        y->set_bandwidth_limit(out, 1, true);
    }
    AcquireControl* a = get_acquire_controller();
    if (a && a->get_acq_mode() != kAcqModeHighRes)
        a->set_acq_mode(kAcqModeHighRes, true);
    display_ = 1;
    if (XControl* x = get_x_controller()) {
        x->set_zoom_enable(false, true);
        for (int ch = 0; ch < 4; ++ch)
            x->set_scale_index(ch, kXScale1us, false, true);
    }
    if (a) {
        a->set_acq_status(4, true);
        a->run(6);
    }
    close_other_functions();
}

void bode_control::save_user_setup() {
    YControl* y = get_y_controller();
    XControl* x = get_x_controller();
    AcquireControl* a = get_acquire_controller();
    saved_ = user_setup{};
    if (kel_awg_set_contr* g = kel_awg_set_contr::instance(); g && g->model()) {
        for (int k = 0; k < 2; ++k) {
            const awg_channel_cells& c = g->model()->ch(k);
            saved_.generator[k] = {static_cast<std::uint8_t>(c.output_type->get()),
                                   static_cast<std::uint8_t>(c.base_wave->get()), c.impedance->get(),
                                   c.frequency->get(), c.amplitude->get(), c.offset->get()};
        }
        saved_.generator_valid = true;
    }
    if (!y || !x || !a)
        return;
    for (int ch = 0; ch < 4; ++ch) {
        YModel* m = y->get_model(ch);
        if (!m)
            return;
        saved_.channels[ch] = {m->get_active(), m->get_scale(), m->get_bandwidth(), m->get_coupling(), m->get_position()};
        saved_.xscale[ch] = x->get_scale_index(ch, false);
    }
    saved_.acq_mode = static_cast<int>(a->get_acq_mode());
    saved_.zoom = x->is_zoom_enabled();
    saved_.stopped = a->get_acq_status() == ACQ_STATUS_STOP;
    saved_.valid = true;
}

void bode_control::restore_user_setup() {
    // The generator's waves come back; its outputs stay off, as the sweep leaves them.
    if (kel_awg_set_contr* g = kel_awg_set_contr::instance(); g && saved_.generator_valid) {
        saved_.generator_valid = false;
        for (int k = 0; k < 2; ++k) {
            const generator_setup& s = saved_.generator[k];
            const auto ch = static_cast<awg_ch_id_t>(k);
            g->set_load(ch, s.load, true);
            g->set_work_mode(ch, static_cast<awg_output_type_t>(s.mode), true);
            g->set_base_wave(ch, static_cast<awg_base_wave_t>(s.wave), true);
            g->set_frequency(ch, true, s.frequency);
            g->set_amplitude(ch, true, s.amplitude);
            g->set_offset(ch, true, s.offset);
        }
    }
    if (!saved_.valid)
        return;
    saved_.valid = false;
    YControl* y = get_y_controller();
    XControl* x = get_x_controller();
    AcquireControl* a = get_acquire_controller();
    if (!y || !x || !a)
        return;
    for (int ch = 0; ch < 4; ++ch) {
        YModel* m = y->get_model(ch);
        if (!m)
            continue;
        const channel_setup& c = saved_.channels[ch];
        if (m->get_bandwidth() != c.bandwidth)
            y->set_bandwidth_limit(ch, c.bandwidth, true);
        m->set_scale(c.scale, true);
        m->set_coupling(c.coupling, true);
        m->set_position(c.position, true);
        hw_push_command(kHwCmdChannel);
        hw_push_command(kHwCmdIoAndLeds);
        if (m->get_active() != c.active)
            y->set_channel_active(ch, c.active);
        x->set_scale_index(ch, saved_.xscale[ch], false, true);
    }
    if (static_cast<int>(a->get_acq_mode()) != saved_.acq_mode)
        a->set_acq_mode(saved_.acq_mode, true);
    if (x->is_zoom_enabled() != saved_.zoom)
        x->set_zoom_enable(saved_.zoom, true);
    // The functions the start closed, the last one closed first: a math channel comes back
    // over the channels it reads, the result area over the measurements it shows.
    std::vector<bode_give_back> back = std::move(give_back_);
    give_back_.clear();
    for (auto it = back.rbegin(); it != back.rend(); ++it)
        (*it)();
    // The last record was taken at the sweep's time base and depth, and the memory holds no
    // record of the user's: a run request drops it, so that neither the waveform area, the top
    // bar nor the search reads it against the settings given back. A stopped instrument takes
    // one whole record of those settings and holds it, so the screen, the top bar, the search
    // and the decode lists describe a record of the user's own settings. Made after the
    // functions came back: a run one of them requested would end the one-record run.
    if (saved_.stopped)
        a->run_one_record();
    else
        a->run(ACQ_STATUS_RESET);
}

void bode_control::close_other_functions() {
    bode_close_links& l = get_bode_close_links();
    give_back_.clear();
    const auto off = [this](const std::function<bode_give_back()>& step) {
        if (!step)
            return;
        if (bode_give_back back = step())
            give_back_.push_back(std::move(back));
    };
    off(l.decode_off);
    off(l.pass_fail_off);
    if (YControl* y = get_y_controller()) {
        for (int id : {12, 13, 14, 15, 4, 5, 6, 7}) {
            YModel* m = y->get_model(id);
            if (m && m->get_active()) {
                y->set_channel_active_checked(id, false, true);
                give_back_.push_back([id] {
                    if (YControl* yc = get_y_controller())
                        yc->set_channel_active_checked(id, true, true);
                });
            }
        }
    }
    off(l.record_off);
    off(l.playback_off);
    off(l.power_analysis_off);
    off(l.measure_off);
    off(l.logic_analyzer_off);
}

void bode_control::stop() {
    display_ = 0;
    if (model_.get_mode() == 0 && model_.get_finish_point() != 0)
        calc_margins();
    if (kel_awg_set_contr* g = kel_awg_set_contr::instance())
        g->set_output_switch(AWG_CH_1, AWG_OUTPUT_OFF, true);
}

void bode_control::build_freq_table() {
    const double f1 = model_.get_start_rate_hz(), f2 = model_.get_end_rate_hz();
    const int n = std::min(std::max(2, model_.get_scan_point()), kMaxPoints);
    const double l1 = std::log10(f1), l2 = std::log10(f2);
    for (int i = 0; i < n; ++i)
        points_[i].freq_hz = static_cast<float>(std::pow(10.0, l1 + i * (l2 - l1) / (n - 1)));
    if (!model_.get_amplitude_mode()) {
        const bool high_z = model_.get_src_lode();
        const double a = std::clamp(model_.get_amplitude_fixed(), high_z ? 0.02 : 0.01, high_z ? 6.0 : 3.0);
        for (int i = 0; i < n; ++i) {
            model_.set_amplitude_fixed(a, true);
            points_[i].amplitude_v = static_cast<float>(a);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const float f = points_[i].freq_hz;
            int d = -1;
            if (f > 20000000.0f)
                d = 7;
            else
                for (int k = 6; k >= 0; --k)
                    if (f > static_cast<float>(std::pow(10.0, k + 1))) {
                        d = k;
                        break;
                    }
            if (d >= 0)
                points_[i].amplitude_v = static_cast<float>(model_.get_amplitude(d));
        }
    }
    built_ = n;
}

void bode_control::restore_auto_depth() {
    AcquireControl* a = get_acquire_controller();
    if (!a || model_.get_bode_apply_raw())
        return;
    if (a->get_memory_depth() == kBodeDepth && a->get_acq_depth() == kDepthManual)
        a->set_acq_depth(kDepthAuto, true);
}

void bode_control::acquire_hook() {
    if (model_.get_bode_apply_raw())
        get_data();
    if (model_.get_bode_apply_raw())
        wave_gen();
}

void bode_control::get_data() {
    if (model_.get_state() != kStateSweeping || step_count_ <= 0 || model_.get_scan_point() <= 0)
        return;
    const int idx = model_.get_scan_index();
    if (idx < 0 || idx >= kMaxPoints)
        return;
    float gain = 0, phase = 0;
    if (!calc_bode_value(static_cast<int>(model_.get_dut_in()), static_cast<int>(model_.get_dut_out()), &gain,
                         &phase))
        return;
    points_[idx].gain_db = gain;
    points_[idx].phase_deg = phase;
    if (idx > 0)
        points_[idx].phase_deg = continue_phase(points_[idx - 1].phase_deg, phase);
    if (step_count_ <= 2)
        return;
    const int next = idx + 1;
    {
        // The point's index, count and display scales reach the UI together: its update queue
        // is drained under the cells' lock, so the plot sees all of them in one pass.
        CELL_LOCK("bode_get_data");
        model_.set_scan_index(next, true);
        const int finish = model_.get_scan_mode() ? next : std::max(next, model_.get_finish_point());
        model_.set_finish_point(finish, true);
        apply_auto_scale();
    }
    // A point count raised during the pass ends it at the points its table was built for.
    if (next < std::min(model_.get_scan_point(), built_))
        return;
    model_.set_scan_index(0, true);
    step_count_ = 0;
    if (model_.get_scan_mode()) {
        model_.set_state(kStateSingleDone, true);
        start_stop(false, true);
    }
}

float bode_control::continue_phase(float previous, float phase) {
    // A phase near +-180 degrees stays on the side of the previous point, shifted by a whole
    // turn: the same angle, where a sign change would be a different one.
    if (std::fabs(phase) > 170.0f && phase * previous < 0)
        return phase + (phase < 0 ? 360.0f : -360.0f);
    return phase;
}

void bode_control::wave_gen() {
    if (model_.get_scan_point() <= 0 || model_.get_state() != kStateSweeping)
        return;
    kel_awg_set_contr* g = kel_awg_set_contr::instance();
    if (!g)
        return;
    if (step_count_ == 0) {
        build_freq_table();
        g->set_work_mode(AWG_CH_1, AWG_MODE_CONTINUOUS, false);
        g->set_base_wave(AWG_CH_1, AWG_WAVE_SINE, false);
        g->set_output_switch(AWG_CH_1, AWG_OUTPUT_ON, false);
        g->set_work_mode(AWG_CH_2, AWG_MODE_CONTINUOUS, false);
        g->set_base_wave(AWG_CH_2, AWG_WAVE_SINE, false);
        g->set_output_switch(AWG_CH_2, AWG_OUTPUT_OFF, false);
    }
    const int idx = std::clamp(model_.get_scan_index(), 0, kMaxPoints - 1);
    const double f = points_[idx].freq_hz;
    const double a = points_[idx].amplitude_v;
    const double offset = model_.get_src_offset();
    const double load = model_.get_src_lode() ? 1000000.0 : 50.0;
    if (g->config() && g->config()->reg())
        g->config()->reg()->set_frequency(AWG_CH_1, f);
    if (g->model())
        g->model()->ch(AWG_CH_1).frequency->set(f, true);
    g->set_load(AWG_CH_1, load, true);
    g->set_amplitude(AWG_CH_1, true, std::clamp(a, 0.01, 6.0));
    g->set_offset(AWG_CH_1, true, offset);
    ++step_count_;
    const int index = AutoSetControl::get_auto_xscale_base_freq(f / 1000);
    if (AutoSetControl* as = get_auto_set_controller())
        as->auto_set_amp_operate(index);
    if (XControl* x = get_x_controller())
        x->set_scale_index(0, index, false, true);
    if (AcquireControl* acq = get_acquire_controller()) {
        acq->set_acq_depth(kDepthManual, true);
        acq->set_memory_depth(kBodeDepth, true);
    }
}

void bode_control::set_export_path(const char* dir) {
    if (dir)
        model_.set_save_file_path(dir, static_cast<int>(std::strlen(dir)), true);
}

MsoLoopBodeLinks bode_loop_links() {
    return {
        .restore_depth = [] {
            if (bode_control* b = bode_control::instance())
                b->restore_auto_depth();
        },
        .sweeping = [] {
            bode_control* b = bode_control::instance();
            return b && b->get_bode_display();
        },
    };
}

void connect_bode_loop_hooks() { mso_loop_hooks().bode = bode_loop_links(); }
