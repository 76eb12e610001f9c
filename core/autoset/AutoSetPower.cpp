// The autoset of the power analysis: the base reset and vertical search with every option
// cleared, the voltage and current channels shown and centred, the trigger on the voltage
// channel and the timebase from a number of its periods (or from a duration).
#include "core/autoset/AutoSetControl.h"

#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/HW_TaskManager.h"
#include "data/language/PromptManager.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "base/console_log.h"
#include "base/global_mutexes.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"
#include "core/horizontal/x_scale_table.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kAnalogChannels = 4;
constexpr int kPowerXScale = 29;          // 5 ms/div
constexpr int kNoSignalXScale = 18;       // 1 us/div
constexpr int kNormalSweepAbove = 32;     // 50 ms/div
constexpr int kPowerGateTime = 200;
constexpr int kPowerLocateTimeoutUs = 2000000;
constexpr double kPsPerSecondPerDiv = 0.125 * 1e12;  // the time spread over eight divisions

// The user's options, cleared for the run and given back (with notification) however it
// ends: they are stored settings, not part of the analysis.
class ClearedOptions {
public:
    explicit ClearedOptions(AutoSetControl& a)
        : a_(a), kept_{a.get_auto_channel(), a.get_auto_acquire(), a.get_auto_trigger(), a.get_auto_signal()} {
        a_.set_auto_channel(0, true);
        a_.set_auto_acquire(0, true);
        a_.set_auto_trigger(0, true);
        a_.set_auto_signal(0, true);
    }
    ~ClearedOptions() {
        a_.set_auto_channel(kept_[0], true);
        a_.set_auto_acquire(kept_[1], true);
        a_.set_auto_trigger(kept_[2], true);
        a_.set_auto_signal(kept_[3], true);
    }
    ClearedOptions(const ClearedOptions&) = delete;
    ClearedOptions& operator=(const ClearedOptions&) = delete;

private:
    AutoSetControl& a_;
    int kept_[4];
};

} // namespace

bool AutoSetControl::auto_set_pwr_analy_operate(int, int voltage_ch, int current_ch, int period_num,
                                                double duration) {
    named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", "auto_set_pwr_analy_operate");
    YControl* y = get_y_controller();
    XControl* x = get_x_controller();
    TriggerControl* t = get_trigger_controller();
    if (!y || !x || !t || voltage_ch < 0 || voltage_ch >= kAnalogChannels || current_ch < 0 ||
        current_ch >= kAnalogChannels)
        return false;
    clear_run();
    saved_src_ = t->get_trigger_src(0, 0);
    ClearedOptions cleared(*this);
    auto_set_init();
    ChannelOrder& order = ChannelOrder::instance();
    for (int ch = kAnalogChannels - 1; ch >= 0; --ch) {
        search_mask_ |= 1u << ch;
        y->apply_channel_active(ch, true, true);
        order.select_channel(static_cast<std::int16_t>(ch));
    }
    if (show_mask_ == 0)
        show_mask_ = 1;
    search_mask_ |= show_mask_;
    const int src = t->get_trigger_src(0, 0);
    saved_src_ = std::clamp(src, 0, 3);
    x->set_scale_index(order.get_current_channel(), kPowerXScale, false, true);
    hw_push_command(kHwCmdAll);

    locate_the_yscale(false);

    show_mask_ = signal_mask_ ? signal_mask_ : (show_mask_ & (~show_mask_ + 1));
    park_channels_without_signal();
    for (int ch = 0; ch < kAnalogChannels; ++ch) {
        DEBUG_PRINT("CH%d: Min = %d, Mid = %d, Max = %d \n", ch, records_[ch].min, records_[ch].middle,
                    records_[ch].max);
    }
    for (int ch = 0; ch < kAnalogChannels; ++ch)
        y->apply_channel_active(ch, ch == voltage_ch || ch == current_ch, true);
    list_shown_records();
    WARNING_PRINT("have_signal = %d, have_active_channel = %d, undone = %d\n", static_cast<int>(signal_mask_),
                  static_cast<int>(show_mask_), static_cast<int>(search_mask_));
    t->set_trigger_src(0, 0, static_cast<std::uint8_t>(voltage_ch), true);
    for (int j = 0; j < count_; ++j) {
        if (records_[j].ch != voltage_ch)
            continue;
        if (has_signal(voltage_ch))
            pwr_analy_locate_timebase(voltage_ch, trigger_level_of(j, voltage_ch), period_num, duration);
        else
            x->set_scale_index(voltage_ch, kNoSignalXScale, false, true);
        break;
    }
    for (int j = 0; j < count_; ++j)
        separate_channel_adjust_amplitude(voltage_ch, records_[j], kCentreCode - records_[j].middle, 1998);
    auto_set_restore();
    settle_after_run();
    t->adjust_position(voltage_ch, 0, 0);
    if (has_signal(voltage_ch)) {
        show_prompt(kPromptCompleted, 2, 6, 5);
        return true;
    }
    show_prompt(kPromptLowFreq, 2, 6, 5);
    ERROR_PRINT("Error: Voltage channel has no signal...\n");
    return false;
}

bool AutoSetControl::pwr_analy_locate_timebase(int ch, int level, int period_num, double duration) {
    TriggerControl* t = get_trigger_controller();
    XControl* x = get_x_controller();
    if (!t || !x)
        return false;
    t->set_position0(ch, 0, level, true);
    t->set_trigger_src(0, 0, static_cast<std::uint8_t>(ch), true);
    t->adjust_position(ch, 0, 0);
    hw_push_command(kHwCmdAll);
    hw_execute(true);
    if (period_num == 0) {
        if (!(duration > 0))
            return false;
        x->set_fine_tuning(ch, true, false, true);
        const double ps = duration * kPsPerSecondPerDiv;
        x->set_scale_time(ch, false, true, ps);
        DEBUG_PRINT("duration = %f, x_scale_ps = %lf\n", duration, ps);
        return true;
    }
    if (counter_.set_gate_time)
        counter_.set_gate_time(kPowerGateTime);
    if (counter_.reset_counter)
        counter_.reset_counter(63);
    const std::int64_t start = osc::mono_us();
    double freq = 0;
    for (;;) {
        freq = counter_.get_freq_value ? counter_.get_freq_value(ch) : 0.0;
        if (freq > 0)
            break;
        if (osc::mono_us() - start > kPowerLocateTimeoutUs) {
            WARNING_PRINT("locate timebase timeout\n");
            return false;
        }
        osc::sleep_ms(kCounterPollMs);
    }
    x->set_fine_tuning(ch, true, false, true);
    const double ps = period_num * (1.0 / freq) * kPsPerSecondPerDiv;
    t->set_trigger_mode(0, ps > x_scale_time_ps(kNormalSweepAbove) ? 1 : 0, true);
    x->set_scale_time(ch, false, true, ps);
    DEBUG_PRINT("CH%d freq = %.3f, priod = %f, period_num = %d, x_scale_ps = %lf\n", ch, freq, 1.0 / freq,
                period_num, ps);
    return true;
}
