// The autoset run: the base reset, the vertical search over repeated acquisitions, the
// choice of trigger source and level, the timebase from the counter, the vertical spread and
// the restore of what the user keeps.
#include "core/autoset/AutoSetControl.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "board/api/FPGA_Ctrl.h"
#include "core/hardware/HW_TaskManager.h"
#include "data/language/PromptManager.h"
#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerSystem.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/XLinks.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "base/console_log.h"
#include "base/global_mutexes.h"
#include "core/hardware/hw_interface.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"
#include "core/vertical/y_scale_table.h"
#include "core/autoset/yscale_adapt.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

constexpr int kAnalogChannels = 4;
constexpr int kNoSignalScale = 7;      // 200 mV/div
constexpr int kSearchXScale = 30;      // 10 ms/div
constexpr int kInitXScale = 29;        // 5 ms/div
constexpr int kNoSignalXScale = 18;    // 1 us/div
constexpr int kScaleLow = -1;
constexpr int kScaleHigh = 12;
constexpr int kScaleHighHighZ = 9;     // impedance setting 1
constexpr int kMinVpp = 20;
constexpr int kAcquireWaitMs = 1000;
// An engine still armed after that wait has its capture under way (a slow sweep, a busy
// board): the pass waits on for it, up to this ceiling, rather than reading no record.
constexpr int kAcquireCeilingMs = 30000;
constexpr std::uint16_t kTrigArmed = 4;  // trig_state bit 2: armed, the capture not done

void prompt(int id) { show_prompt_default(id); }

// A scale change of an analog channel reaches the front end and the outputs.
void push_scale(YModel* m) {
    if (m->get_active())
        hw_push_command(kHwCmdChannel);
    hw_push_command(kHwCmdIoAndLeds);
}

void execute_all() {
    hw_push_command(kHwCmdAll);
    hw_execute(true);
}

} // namespace

void AutoSetControl::clear_run() {
    for (int i = 0; i < kAnalogChannels; ++i) {
        records_[i] = AutoSetRecord{};
        records_[i].ch = i;
        last_scale_[i] = 0;
    }
    count_ = 0;
    search_mask_ = signal_mask_ = show_mask_ = 0;
    saved_src_ = -1;
    saved_coupling_ = 0;
    bw_flag_ = 0;
    passes_ = 0;
}

void AutoSetControl::auto_set_init() {
    YControl* y = get_y_controller();
    XControl* x = get_x_controller();
    TriggerControl* t = get_trigger_controller();
    AcquireControl* a = get_acquire_controller();
    if (!y || !x || !t || !a)
        return;
    if (features_.record_off)
        features_.record_off();
    bw_flag_ = 0;
    for (int ch = 0; ch < kAnalogChannels; ++ch) {
        YModel* m = y->get_model(ch);
        if (m && m->get_active() && m->get_bandwidth() == 2)
            bw_flag_ = 2;
    }
    for (int ch = 0; ch < kAnalogChannels; ++ch) {
        YModel* m = y->get_model(ch);
        if (!m)
            continue;
        const bool open = m->get_active();
        if (m->get_coupling() == 2 && m->set_coupling(0, true) && open)
            hw_push_command(kHwCmdChannel);
        if (get_auto_channel() == 0 || m->get_bandwidth() == 2) {
            y->set_bandwidth_limit(ch, 0, true);
            m->set_invert(false, true);
            hw_push_command(open ? kHwCmdGainAndLevel : kHwCmdPassOnly);
        }
        const bool coarse_was_on = m->get_coarse_en() != 0;
        const bool coarse_changed = m->set_coarse_en(0, true);
        if (m->set_fine(0, true) && open)
            hw_push_command(kHwCmdChannel);
        y->adjust_scale(ch, 0);
        if (coarse_was_on && coarse_changed)
            prompt(kPromptFineTuningDisable);
        if (m->set_position(0, true) && open)
            hw_push_command(kHwCmdChannel);
        y->set_hide(ch, false, true);
        t->set_trigger_hold_count(ch, 25, true);
    }
    x->set_timebase_mode(0, true);
    // Math (4..7), reference (8..11) and FFT (12..15) channels close; an FFT channel also
    // reloads its parameters.
    for (int id = 4; id <= 15; ++id) {
        if (!y->get_model(id))
            continue;
        y->set_channel_active_checked(id, false, true);
        if (id >= 12)
            x_links().fft_reload_param(id, 1);
    }
    saved_coupling_ = t->get_trigger_coupling(0);
    if (get_auto_trigger() == 1)
        saved_src_ = t->get_trigger_src(0, 0);
    if (features_.la_switch)
        features_.la_switch(false);
    if (features_.area_histogram_off)
        features_.area_histogram_off();
    if (features_.pass_fail_off)
        features_.pass_fail_off();

    saved_mode_ = static_cast<int>(a->get_acq_mode());
    saved_eres_ = static_cast<int>(a->get_enhanced_res());
    saved_memory_ = a->get_memory_depth();
    saved_depth_mode_ = static_cast<int>(a->get_acq_depth());
    a->set_acq_mode(1, true);
    a->set_acq_depth(1, false);
    a->set_memory_depth(25000, false);
    a->set_enhanced_res(0, true);

    t->set_trigger_src(0, 0, 0, true);
    for (int i = 0; i < kAnalogChannels; ++i) {
        if (t->get_trigger_type(i) != TRIG_TYPE_EDGE)
            t->set_trigger_type(i, TRIG_TYPE_EDGE, true);
        t->set_trigger_coupling(i, 0, true);
        t->set_polarity(i, 0, 0, true);
    }
    if (get_auto_trigger() == 1 && saved_src_ >= 0)
        t->set_trigger_src(0, 0, static_cast<std::uint8_t>(saved_src_), true);
    t->set_trigger_mode(0, 0, true);
    t->close_area_trigger();
    for (int ch = 0; ch < kAnalogChannels; ++ch) {
        x->set_depth(ch, 500, false, true);
        x->move_position(ch, 0);
        x->set_scale_index(ch, kInitXScale, false, true);
        x->set_fine_tuning(ch, false, false, true);
        t->set_trigger_coupling(ch, 0, true);
        t->set_position0(ch, 0, 0, true);
        t->adjust_position(ch, 0, 0);
    }
    x->set_zoom_enable(false, true);
    a->set_acq_status(5, false);
    for (int ch = 0; ch < kAnalogChannels; ++ch) {
        YModel* m = y->get_model(ch);
        if (!m)
            continue;
        const bool open = m->get_active();
        if (m->set_position(0, true) && open)
            hw_push_command(kHwCmdChannel);
        if (m->set_offset(0.0f, true) && open)
            hw_push_command(kHwCmdChannel);
    }
    execute_all();
}

// One fresh acquisition of the search: the settings written, the engine restarted and its
// completion awaited, for as long as the engine stays armed (up to the ceiling); false when
// none came.
bool AutoSetControl::acquire_pass() {
    hw_interface* hw = get_hw_interface();
    if (!hw)
        return false;
    for (int i = 0; i < 2; ++i) {
        hw->pulse_data_float_sel();
        hw->set_acq_en(0);
    }
    const auto t0 = std::chrono::steady_clock::now();
    execute_all();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    DEBUG_PRINT("%s:%s(%d) Elapse: %.4fms\r\n", __FILE__, __func__, __LINE__, ms);
    osc::sleep_ms(20);
    hw->set_acq_en(0);
    hw->set_acq_en(1);
    hw->set_system_reset(1);
    hw->set_system_reset(0);
    hw->restart_acquire();
    const std::int64_t start = osc::mono_ms();
    bool came = true, warned = false;
    while (hw->get_new_acq(0) == 0) {
        const std::int64_t waited = osc::mono_ms() - start;
        if (waited >= kAcquireWaitMs) {
            if (!warned)
                WARNING_PRINT("new_acq<top level>:Timeover %d ms!\n", kAcquireWaitMs);
            warned = true;
            if (!(hw->get_trig_state() & kTrigArmed) || waited >= kAcquireCeilingMs) {
                came = false;
                break;
            }
        }
        osc::sleep_ms(1);
    }
    hw->set_acq_en(0);
    return came;
}

void AutoSetControl::locate_the_yscale(bool amp_flag) {
    YControl* y = get_y_controller();
    AcquireControl* a = get_acquire_controller();
    AcquireSystem* sys = get_acquire_system();
    if (!y || !a || !sys)
        return;
    signal_mask_ = search_mask_;
    int history[kAnalogChannels][2];
    for (auto& h : history)
        h[0] = h[1] = -1;
    int pass = 0;
    for (; pass < kMaxSearchPasses && search_mask_ != 0; ++pass) {
        // A pass without a fresh record judges no channel (the record would be an earlier
        // scale's, or none): only the last pass reads what there is.
        if (!acquire_pass() && pass + 1 < kMaxSearchPasses)
            continue;
        for (int ch = kAnalogChannels - 1; ch >= 0; --ch) {
            const unsigned bit = 1u << ch;
            YModel* m = y->get_model(ch);
            if (!m || !m->get_active() || !(search_mask_ & bit))
                continue;
            sys->acquire_single_channel(ch);
            ChannelOrder::instance().select_channel(static_cast<std::int16_t>(ch));
            // A channel without any data reads as a flat line at the centre: no signal.
            int lo = kCentreCode, hi = kCentreCode, mean = kCentreCode;
            if (!find_max_and_min(ch, &lo, &hi, &mean))
                lo = hi = mean = kCentreCode;
            records_[ch] = AutoSetRecord{ch, lo, (hi + lo) / 2, hi, std::abs(hi - lo), mean};
            const int scale = m->get_scale();
            last_scale_[ch] = scale;
            const int amp = std::max(std::abs(hi - kCentreCode), std::abs(lo - kCentreCode));
            int step = 0;
            yscale_adapt(scale, amp, 1, 6, &step);
            if (step == 0)
                search_mask_ &= ~bit;
            if (amp < 2000 && amp * get_yscale_volt(scale) < 2000.0f) {
                search_mask_ &= ~bit;
                signal_mask_ &= ~bit;
                step = 0;
                DEBUG_PRINT("CH%d No Signal.\n", ch + 1);
            }
            if (step != 0) {
                const int next = scale + step;
                const int top = m->get_impedance() == 1 ? kScaleHighHighZ : kScaleHigh;
                if (next == history[ch][0] || next == history[ch][1]) {
                    // The search swings between two scales or stands still.
                    search_mask_ &= ~bit;
                } else if ((step < 0 && scale <= kScaleLow) || (step > 0 && scale >= top)) {
                    search_mask_ &= ~bit;
                } else {
                    const int to = step < 0 ? std::max(next, kScaleLow) : std::min(next, top);
                    m->set_scale(static_cast<std::int8_t>(to), amp_flag);
                    push_scale(m);
                }
            }
            history[ch][pass & 1] = m->get_scale();
        }
        if (hw_interface* hw = get_hw_interface())
            hw->set_acq_en(0);
    }
    passes_ = pass;
}

void AutoSetControl::park_channels_without_signal() {
    YControl* y = get_y_controller();
    for (int ch = 0; ch < kAnalogChannels; ++ch) {
        YModel* m = y ? y->get_model(ch) : nullptr;
        if (m && !has_signal(ch)) {
            m->set_scale(kNoSignalScale, true);
            push_scale(m);
        }
    }
}

void AutoSetControl::settle_after_run() {
    if (FPGA_Ctrl* link = FPGA_Ctrl::get_instance())
        link->wait_irq(0, false);
    if (AcquireSystem* sys = get_acquire_system())
        for (int ch = 0; ch < kAnalogChannels; ++ch)
            sys->update_phy_channel_exe_status(ch);
}

int AutoSetControl::list_shown_records() {
    YControl* y = get_y_controller();
    AutoSetRecord listed[kAnalogChannels];
    int n = 0;
    for (int ch = 0; ch < kAnalogChannels; ++ch) {
        YModel* m = y ? y->get_model(ch) : nullptr;
        if (m && m->get_active())
            listed[n++] = records_[ch];
    }
    for (int i = 0; i < n; ++i)
        records_[i] = listed[i];
    count_ = n;
    return n;
}

// The level that puts the trigger at the middle of record j's signal on channel ch.
int AutoSetControl::trigger_level_of(int j, int ch) {
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(ch) : nullptr;
    if (!m || records_[j].vpp < kMinVpp)
        return 0;
    return records_[j].middle - kCentreCode + m->get_position();
}

void AutoSetControl::auto_set_operate() {
    named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", "auto_set_operate");
    YControl* y = get_y_controller();
    XControl* x = get_x_controller();
    TriggerControl* t = get_trigger_controller();
    if (!y || !x || !t || !get_acquire_controller())
        return;
    clear_run();
    auto_set_init();
    ChannelOrder& order = ChannelOrder::instance();
    for (int ch = kAnalogChannels - 1; ch >= 0; --ch) {
        YModel* m = y->get_model(ch);
        if (!m)
            continue;
        if (get_auto_signal() == 0)
            search_mask_ |= 1u << ch;
        else if (m->get_active())
            show_mask_ |= 1u << ch;
        else
            continue;
        y->apply_channel_active(ch, true, false);
        order.select_channel(static_cast<std::int16_t>(ch));
    }
    if (show_mask_ == 0)
        show_mask_ = 1;
    saved_src_ = std::max(saved_src_, 0);
    search_mask_ |= show_mask_;
    x->set_scale_index(order.get_current_channel(), kSearchXScale, false, true);
    hw_push_command(kHwCmdAll);

    locate_the_yscale(false);

    if (get_auto_signal() == 0)
        show_mask_ = signal_mask_ ? signal_mask_ : (show_mask_ & (~show_mask_ + 1));
    park_channels_without_signal();
    for (int ch = 0; ch < kAnalogChannels; ++ch)
        y->apply_channel_active(ch, ((signal_mask_ | show_mask_) >> ch) & 1u, true);
    list_shown_records();

    // The first listed channel with a swing becomes the source; without one the first with a
    // signal, or the first listed.
    int src = saved_src_;
    for (int j = count_ - 1; j >= 0; --j) {
        const int ch = records_[j].ch;
        if (!has_signal(ch))
            continue;
        order.select_channel(static_cast<std::int16_t>(ch));
        if (records_[j].vpp > kMinVpp) {
            src = ch;
            t->set_trigger_src(0, 0, static_cast<std::uint8_t>(src), true);
        }
    }
    if (src >= kAnalogChannels || !has_signal(src)) {
        int pick = count_ > 0 ? records_[0].ch : 0;
        for (int j = 0; j < count_; ++j)
            if (has_signal(records_[j].ch)) {
                pick = records_[j].ch;
                break;
            }
        src = pick;
        t->set_trigger_src(0, 0, static_cast<std::uint8_t>(src), true);
    }
    for (int j = 0; j < count_; ++j) {
        if (records_[j].ch != src)
            continue;
        if (has_signal(src))
            locate_timebase(src, trigger_level_of(j, src));
        else
            x->set_scale_index(src, kNoSignalXScale, false, true);
        break;
    }
    spread_channels(src);
    auto_set_restore();

    settle_after_run();
    prompt(signal_mask_ ? kPromptCompleted : kPromptNoSignal);
    t->adjust_position(src, 0, 0);
    if (features_.replace_cursors)
        features_.replace_cursors(order.get_current_channel());
}

void AutoSetControl::spread_channels(int trg_ch) {
    // The lowest listed channel goes to the top of the screen.
    for (int k = count_ - 1; k >= 0; --k) {
        AutoSetPlacement p{};
        if (placement(count_, k, &p))
            separate_channel_adjust_amplitude(trg_ch, records_[k], p.position, p.limit);
    }
}

void AutoSetControl::separate_channel_adjust_amplitude(int trg_ch, const AutoSetRecord& rec, int position,
                                                       int limit) {
    YControl* y = get_y_controller();
    TriggerControl* t = get_trigger_controller();
    YModel* m = y ? y->get_model(rec.ch) : nullptr;
    if (!m || !t)
        return;
    const int d = m->get_scale();
    const int amp = std::max(std::abs(rec.max - kCentreCode), std::abs(rec.min - kCentreCode));
    DEBUG_PRINT("ch[%d]: scale<%d>  max_amp<%d>   max<%d>    min<%d>\n", rec.ch, d, amp, rec.max, rec.min);
    if (amp > limit) {
        for (int i = 1; i <= 3; ++i) {
            if (d + i > kScaleHigh ||
                static_cast<long long>(get_yscale_volt(d) * amp / get_yscale_volt(d + i)) > limit)
                continue;
            m->set_scale(static_cast<std::int8_t>(d + i), true);
            if (m->get_active())
                hw_push_command(kHwCmdChannel);
            hw_push_command(kHwCmdIoAndLeds);
            if (rec.ch == trg_ch)
                t->set_trigger_src(0, 0, static_cast<std::uint8_t>(trg_ch), true);
            const double w = get_yscale_volt(d) / get_yscale_volt(d + i);
            const int zero = m->get_position();
            int level;
            if (m->get_coupling() != 0 || t->get_trigger_coupling(rec.ch) != 0) {
                // Filtered paths keep the level where it was relative to the new scale.
                level = static_cast<int>(-t->get_position0(rec.ch, 0) * w);
            } else {
                TriggerSystem* ts = get_trigger_system();
                const int h = ts ? ts->get_sensitivity(d) : 0;
                if (h < rec.vpp)
                    level = static_cast<int>(((rec.min - kCentreCode) * w + (rec.max - kCentreCode) * w + h) * 0.5 +
                                             kCentreCode - (kCentreCode - zero));
                else
                    level = static_cast<int>((rec.middle - kCentreCode) * w + kCentreCode - (kCentreCode - zero));
            }
            t->set_position0(rec.ch, 0, level, true);
            t->adjust_position(rec.ch, 0, 0);
            break;
        }
    }
    if (m->set_position(static_cast<std::int16_t>(position), true) && m->get_active())
        hw_push_command(kHwCmdChannel);
}

int AutoSetControl::locate_timebase(int ch, int level) {
    TriggerControl* t = get_trigger_controller();
    XControl* x = get_x_controller();
    if (!t || !x)
        return -1;
    t->set_position0(ch, 0, level, true);
    t->set_trigger_src(0, 0, static_cast<std::uint8_t>(ch), true);
    t->adjust_position(ch, 0, 0);
    execute_all();
    const int index = locate_frequency_index(ch);
    if (index < 0)
        return -1;
    x->set_scale_index(ch, index, false, true);
    t->set_trigger_coupling(0, 0, true);
    return index;
}

void AutoSetControl::auto_set_restore() {
    TriggerControl* t = get_trigger_controller();
    AcquireControl* a = get_acquire_controller();
    YControl* y = get_y_controller();
    hw_interface* hw = get_hw_interface();
    if (!t || !a || !y)
        return;
    if (hw)
        hw->set_force_trig_timeover(0);
    if (counter_.set_gate_time)
        counter_.set_gate_time(1000);
    if (counter_.reset_counter)
        counter_.reset_counter(63);
    if (get_auto_trigger() == 1) {
        const int src = saved_src_ >= 0 ? saved_src_ : 0;
        if (src >= 4 && src <= 19 && features_.la_switch)
            features_.la_switch(true);
        t->set_trigger_src(0, 0, static_cast<std::uint8_t>(src), true);
        t->set_trigger_coupling(src, static_cast<std::uint8_t>(saved_coupling_), true);
    } else {
        const int s = t->get_trigger_src(0, 0);
        const int n = (s + 3) % 4;
        YModel* m = y->get_model(n);
        t->set_trigger_coupling(n, m && m->get_scale() > 2 ? 0 : 4, true);
    }
    const int s = t->get_trigger_src(0, 0);
    for (int k : {3, 2, 1, 0})
        t->set_polarity((s + k) % 4, 0, 0, true);
    if (get_auto_acquire() == 1) {
        a->set_acq_mode(saved_mode_, true);
        a->set_enhanced_res(saved_eres_, true);
    } else {
        a->set_acq_mode(0, true);
    }
    if (saved_depth_mode_ != 1 || bw_flag_ == 2) {
        a->set_acq_depth(0, false);
    } else {
        a->set_acq_depth(1, false);
        a->set_memory_depth(saved_memory_, true);
    }
    execute_all();
}

void AutoSetControl::auto_set_amp_operate(int scale_index) {
    named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", "auto_set_amp_operate");
    YControl* y = get_y_controller();
    XControl* x = get_x_controller();
    TriggerControl* t = get_trigger_controller();
    if (!y || !x || !t)
        return;
    clear_run();
    saved_src_ = t->get_trigger_src(0, 0);
    ChannelOrder& order = ChannelOrder::instance();
    for (int ch = kAnalogChannels - 1; ch >= 0; --ch) {
        YModel* m = y->get_model(ch);
        if (!m || !m->get_active())
            continue;
        search_mask_ |= 1u << ch;
        y->apply_channel_active(ch, true, true);
        if (m->set_coupling(1, true) && m->get_active())
            hw_push_command(kHwCmdChannel);
        if (m->set_position(0, true) && m->get_active())
            hw_push_command(kHwCmdChannel);
        y->move_position(ch, 0);
        x->set_depth(ch, 500, false, true);
        x->move_position(ch, 0);
        order.select_channel(static_cast<std::int16_t>(ch));
    }
    if (show_mask_ == 0)
        show_mask_ = 1;
    search_mask_ |= show_mask_;
    x->set_scale_index(order.get_current_channel(), scale_index, false, true);
    if (hw_interface* hw = get_hw_interface())
        hw->set_force_trig_timeover(0);
    hw_push_command(kHwCmdAll);
    locate_the_yscale(true);
    if (FPGA_Ctrl* link = FPGA_Ctrl::get_instance())
        link->wait_irq(0, false);
}
