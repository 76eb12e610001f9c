// The self-calibration: per channel and vertical scale the pre-offset code that puts the
// input at rest at mid scale (code 2048) with DC and AC coupling, and the gain in offset codes
// per ADC code. All four channels work together, one task (scale, kind, coupling) at a time.
#include "core/calibrate/Calibration.h"
#include "core/calibrate/calibration_steps.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "board/api/ChannelSet.h"
#include "board/api/DAC.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/calibrate/PhyParamCal.h"
#include "board/api/TEMPRATURE_Read.h"
#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/vertical/YSystem.h"
#include "core/acquire/acquire_run_control.h"
#include "core/hardware/hw_interface.h"
#include "platform/mono_clock.h"
#include "core/vertical/y_filters.h"
#include "core/vertical/y_scale_table.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

using namespace cali_steps;

constexpr int kMaxReadFailures = 100;
// Far above what a task needs (35 steps per zero entry; the gain search's halvings and its
// points): a channel still pending after this many passes is given up like a spent budget, so
// that no input the searches cannot settle on holds the instrument for good.
constexpr int kMaxTaskPasses = 300;
constexpr int kEntryBudget = 35;
constexpr float kTarget = 2048.0f;

// Nearest multiple of q; a value halfway between two rounds down.
float round_to_step(float v, float q) { return q * std::ceil(v / q - 0.5f); }

float clamp_code(float v) {
    if (std::isnan(v) || std::isinf(v))
        return 32767.0f;
    return std::clamp(v, 0.0f, 65535.0f);
}

void apply_baseline(int ch) {
    if (YSystem* ys = get_y_system())
        ys->adjust_channel_vertical_baseline(ch);
}

const std::atomic<bool>& always_running() {
    static const std::atomic<bool> on{true};
    return on;
}

// The (zero, gain) of the entry as it stood before a task worked on it.
struct SavedEntry {
    bool valid = false;
    CHANNEL_HW_INFO state;
    float zero = 0;
    float gain = 0;
};
SavedEntry g_saved[4];

} // namespace

int Calibration::bias_cali_scale_init(bias_info* rec, const int* scales, int n) {
    if (!rec || !scales || n < 1 || n > bias_info::kEntries)
        return 0;
    std::memset(rec->entries, 0, sizeof rec->entries);
    rec->cur = 0;
    rec->init_count = 0;
    rec->reserved = 0;
    for (int i = 0; i < n; ++i) {
        if (scales[i] < -1 || scales[i] > 12) {
            std::printf("input argument error!\r\n");
            return 0;
        }
        rec->entries[i].enabled = 1;
        rec->entries[i].initialized = 0;
        rec->entries[i].scale = static_cast<std::int16_t>(scales[i]);
        rec->entry_count = i + 1;
    }
    return 1;
}

int Calibration::bias_cali_task_init(int ch, int kind, int scale, int low, int high) {
    if (ch > 22) {
        std::printf("input argument error!\r\n");
        return 0;
    }
    YControl* y = get_y_controller();
    if (!y) {
        std::printf("y controller is null!\r\n");
        return 0;
    }
    const int first = ch < 0 ? 3 : ch;
    const int last = ch < 0 ? 0 : ch;
    for (int c = first; c >= last; --c) {
        bias_info& r = records_[c];
        std::memset(&r, 0, sizeof r);
        bias_cali_scale_init(&r, &scale, 1);
        r.kind = kind;
        r.low_scale = static_cast<std::int16_t>(low);
        r.high_scale = static_cast<std::int16_t>(high);
        if (c <= 3)
            y->set_channel_active_checked(c, true, true);
    }
    return 1;
}

int Calibration::bias_data_init(int ch, CHANNEL_HW_INFO* state, int path, bias_info* rec, int coupling) {
    bias_entry& e = rec->entries[rec->cur];
    if (e.initialized)
        return 0;
    YControl* y = get_y_controller();
    if (!y) {
        std::printf("y controller is null!\r\n");
        return 0;
    }
    e.initialized = 1;
    std::memset(rec->start, 0, sizeof rec->start);
    rec->rate = 0;
    std::memset(rec->curr_val, 0, sizeof rec->curr_val);
    rec->cur_avg = 0;
    rec->dac = 0;
    rec->dac_step = 0;
    rec->init_count += 1;

    YModel* m = y->get_model(ch);
    const bool active = m->get_active();
    if (m->set_scale(static_cast<std::int8_t>(e.scale), true) && active)
        hw_push_command(kHwCmdChannel);
    if (m->set_coupling(static_cast<std::uint8_t>(coupling), true) && active)
        hw_push_command(kHwCmdChannel);
    if (m->set_position(0, true) && active)
        hw_push_command(kHwCmdChannel);
    hw_push_command(kHwCmdIoAndLeds);
    y->get_channel_hw_info(state, ch);

    if (ch >= 0 && ch <= 3) {
        SavedEntry& s = g_saved[ch];
        s.valid = true;
        s.state = *state;
        s.zero = cal_->get_zero(ch, state, 0, 0);
        s.gain = cal_->get_gain(ch, state, 0);
    }

    double dac = 0, step = 0;
    switch (rec->kind) {
    case kBiasZero:
        dac = cal_->get_zero(ch, state, 0, 0);
        break;
    case kBiasGain:
        cal_->get_default_zero(e.scale, state->coupling, &dac, &step);
        cal_->set_zero(ch, state, 0, 0, static_cast<float>(dac));
        cal_->set_gain(ch, state, 0, 1.0f);
        break;
    case 1:
        cal_->get_default_zero(e.scale, state->coupling, &dac, &step);
        cal_->set_zero(ch, state, path, 0, static_cast<float>(dac));
        break;
    case 0:
        cal_->set_zero(ch, state, path, 0, 0);
        cal_->set_zero(ch, state, 1, 0, 0);
        break;
    default:
        break;
    }
    rec->dac = static_cast<float>(dac);
    rec->dac_step = static_cast<float>(step);
    rec->point_count = 0;
    std::memset(rec->adc, 0, sizeof rec->adc);
    std::memset(rec->dac_pts, 0, sizeof rec->dac_pts);
    const float v = clamp_code(static_cast<float>(dac));
    const float vr = round_to_step(v, kOffsetStep);
    rec->start[0] = rec->curr_val[0] = v;
    rec->start[1] = rec->curr_val[1] = vr;
    rec->start[2] = rec->curr_val[2] = v / 2;
    rec->curr_val[0] = vr;  // the zero search works on the rounded code
    rec->count = kEntryBudget;
    rec->y_target_val = kTarget;
    std::printf("y_scale = %d, ac = %d, get:bias_info.curr_val.x = %f\r\n", e.scale, state->coupling,
                static_cast<double>(rec->curr_val[0]));
    hw_push_command(kHwCmdAll);
    return 1;
}

int Calibration::bias_data_handle(int ch, CHANNEL_HW_INFO* state, int path, bias_info* rec, int coupling) {
    if (rec->cur >= rec->entry_count)
        return 1;
    if (!rec->entries[rec->cur].initialized) {
        bias_data_init(ch, state, path, rec, coupling);
        return 0;
    }
    const int r = bias_data_iterate(ch, state, path, rec);
    if (r < 0) {
        std::printf("CALI_TEST data interative calculate error!\r\n");
        if (rec->count < 0 && ch >= 0 && ch <= 3 && g_saved[ch].valid) {
            // A channel dropped from the task keeps nothing of its half-finished search.
            const SavedEntry& s = g_saved[ch];
            cal_->set_zero(ch, &s.state, 0, 0, s.zero);
            cal_->set_gain(ch, &s.state, 0, s.gain);
            apply_baseline(ch);
        }
        return 0;
    }
    if (r <= 1)
        return r;
    bias_data_init(ch, state, path, rec, coupling);
    return 0;
}

int Calibration::bias_data_iterate(int ch, CHANNEL_HW_INFO* state, int path, bias_info* rec) {
    switch (rec->kind) {
    case kBiasZero:
        return onlyPre_cali_zero(ch, state, path, rec);
    case kBiasGain:
        return gain_cali_step(ch, state, path, rec);
    default:
        return 0;
    }
}

int Calibration::gain_cali_step(int ch, CHANNEL_HW_INFO* state, int path, bias_info* rec) {
    const bias_entry& entry = rec->entries[rec->cur];
    if (!entry.initialized)
        return 0;
    const float e = rec->cur_avg;
    int n = rec->point_count;
    const float lo = n < 2 ? 1548.0f : 500.0f;
    const float hi = n < 2 ? 2548.0f : 3596.0f;
    if (e > lo && e < hi) {
        if (n < bias_info::kPoints) {
            rec->adc[n] = e;
            rec->dac_pts[n] = rec->dac;
        }
        rec->count -= 1;
        n += 1;
        rec->point_count = n;
        if (rec->count < 0)
            return -2;
    }
    const bool inside = e > lo && e < hi;
    if (e <= lo) {
        rec->dac_step /= 2;
        rec->dac += rec->dac_step;
    } else if (e >= hi) {
        rec->dac_step /= 2;
        rec->dac -= rec->dac_step;
    } else if (n < 2) {
        rec->dac_step /= 2;
        rec->dac += e < kTarget ? rec->dac_step : -rec->dac_step;
    }
    // With its points taken, a search whose mean left the window halves its step like the
    // first one; at the smallest step it ends with the points it has instead of halving on for
    // ever (the instrument is held for the whole run).
    if (n >= 2 && (inside || rec->dac_step < kMinStep)) {
        const int needed = entry.scale < 3 ? 30 : 15;
        if (n >= needed || rec->dac_step < kMinStep) {
            float slope = 0, intercept = 0;
            const int m = std::min(n, bias_info::kPoints);
            if (fit_line(rec->dac_pts, rec->adc, m, &slope, &intercept) != 1 || slope == 0) {
                cal_->set_zero(ch, state, path, 0, 32767.5f);
                cal_->set_gain(ch, state, path, 0.001f);
                return 1;
            }
            cal_->set_zero(ch, state, path, 0, (kTarget - intercept) / slope);
            cal_->set_gain(ch, state, path, 1.0f / slope);
            rec->rate = 1.0f / slope;
            std::printf("CALI_TEST: gain y_scale = %d, ac = %d, rate = %f, offset = %f\r\n", entry.scale,
                        state->coupling, static_cast<double>(rec->rate),
                        static_cast<double>((kTarget - intercept) / slope));
            if (ch == 0) {
                std::printf("CHANNEL_CALI_RET: inpedance = %d Coupling = %d\r\n", state->impedance, state->coupling);
                for (int i = 0; i < m; ++i)
                    std::printf("CHANNEL_CALI_RET: adc %f,  dac %f\r\n", static_cast<double>(rec->adc[i]),
                                static_cast<double>(rec->dac_pts[i]));
            }
            rec->cur += 1;
            return rec->cur < rec->entry_count ? 2 : 1;
        }
        float gap = 0;
        const int m = std::min(n, bias_info::kPoints);
        rec->dac = std::clamp(find_max_gap_xMid(rec->dac_pts, rec->adc, m, &gap, lo, hi), 0.0f, 65535.0f);
    }
    if (n < 2 && rec->dac_step < kMinStep) {
        // The mean never came into the window: halving on would never end the run.
        std::printf("CALI_TEST: gain search of channel %d found no working point\r\n", ch);
        rec->count = -1;
        return -2;
    }
    cal_->set_zero(ch, state, path, 0, rec->dac);
    apply_baseline(ch);
    return 0;
}

int Calibration::onlyPre_cali_zero(int ch, CHANNEL_HW_INFO* state, int path, bias_info* rec) {
    if (!rec->entries[rec->cur].initialized)
        return 0;
    rec->count -= 1;
    if (rec->count < 0)
        return -2;
    const float g = cal_->get_gain(ch, state, path);
    const float a = rec->cur_avg;
    const float delta = a <= 0 ? 3600.0f : a >= 4095 ? -3600.0f : kTarget - a;
    const float step = delta * g;
    ChannelSet* set = get_channel_set();
    const float q = set ? set->get_pre_offset_resolution(ch) : kOffsetStep;
    rec->curr_val[0] = std::clamp(round_to_step(rec->curr_val[0] + step, q), 0.0f, 65535.0f);
    cal_->set_zero(ch, state, path, 0, rec->curr_val[0]);
    if (std::fabs(step) >= q / 2 && std::fabs(delta) >= 0.1f) {
        apply_baseline(ch);
        return 0;
    }
    rec->cur += 1;
    return rec->cur < rec->entry_count ? 2 : 1;
}

void Calibration::refresh_channels(int first, int last, unsigned mask) {
    YControl* y = get_y_controller();
    ChannelSet* set = get_channel_set();
    if (!y || !set)
        return;
    for (int ch = first; ch <= last; ++ch) {
        if (!(mask & (1u << ch)))
            continue;
        CHANNEL_HW_INFO info;
        y->get_channel_hw_info(&info, ch);
        set->set_gain(ch, &info);
    }
}

void Calibration::start_acquisition(int force) {
    force_trigger_restart(true, force != 0);
    if (hw_interface* hw = get_hw_interface())
        hw->restart_acquire();
}

float Calibration::get_wave_average(int ch) {
    AcquireControl* a = get_acquire_controller();
    if (!a)
        return 0;
    const float* w = a->get_main_wave_buffer(ch);
    const DATA_ZOOM_INFO* d = a->get_main_data_info(ch);
    if (!w || !d)
        return 0;
    const std::int64_t n = d->Right - d->Left;
    const std::int64_t from = d->Left + n / 20, to = d->Right - n / 20;
    std::int64_t sum = 0, count = 0;
    for (std::int64_t i = std::max<std::int64_t>(from, 0); i < to; ++i) {
        if (w[i] == FLT_MAX)
            continue;
        sum = static_cast<std::int64_t>(static_cast<double>(sum) + static_cast<double>(w[i]) * 256.0);
        ++count;
    }
    if (count == 0)
        return 0;
    return static_cast<float>(static_cast<double>(sum) / static_cast<double>(count) / 256.0);
}

float Calibration::get_wave_stddev(int ch, float* span_out, float* min_out, float* max_out) {
    AcquireControl* a = get_acquire_controller();
    const float* w = a ? a->get_main_wave_buffer(ch) : nullptr;
    const DATA_ZOOM_INFO* d = a ? a->get_main_data_info(ch) : nullptr;
    double s = 0, s2 = 0;
    float lo = FLT_MAX, hi = -FLT_MAX;
    std::int64_t count = 0;
    if (w && d) {
        const std::int64_t n = d->Right - d->Left;
        for (std::int64_t i = std::max<std::int64_t>(d->Left + n / 20, 0); i < d->Right - n / 20; ++i) {
            const double v = w[i];
            s += v;
            s2 += v * v;
            lo = std::min(lo, w[i]);
            hi = std::max(hi, w[i]);
            ++count;
        }
    }
    if (count == 0) {
        lo = hi = 0;
    }
    if (span_out)
        *span_out = hi - lo;
    if (min_out)
        *min_out = lo;
    if (max_out)
        *max_out = hi;
    if (count == 0)
        return 0;
    const double mean = s / static_cast<double>(count);
    return static_cast<float>(std::sqrt(std::max(0.0, s2 / static_cast<double>(count) - mean * mean)));
}

int Calibration::read_channels(int first, int last, unsigned mask, bias_info* records) {
    hw_interface* hw = get_hw_interface();
    AcquireSystem* sys = get_acquire_system();
    if (!hw || !sys)
        return -1;
    hw->set_acq_en(0);
    for (int ch = first; ch <= last; ++ch) {
        if (!(mask & (1u << ch)))
            continue;
        if (sys->acquire_single_channel(ch) <= 0) {
            hw->set_acq_en(1);
            return -1;
        }
        records[ch].cur_avg = get_wave_average(ch);
    }
    hw->set_acq_en(1);
    return 0;
}

int Calibration::read_channel(int ch) {
    if (hw_interface* hw = get_hw_interface())
        hw->set_acq_en(0);
    if (AcquireSystem* sys = get_acquire_system())
        sys->acquire_single_channel(ch);
    return 1;
}

int Calibration::run_bias_task(int path, const std::atomic<bool>* running, int coupling) {
    YControl* y = get_y_controller();
    if (!y)
        return -2;
    unsigned pending = 0;
    read_failures_ = 0;
    int passes = 0;
    while (!running || running->load()) {
        if (take_stop())
            return -2;
        if (++passes > kMaxTaskPasses) {
            for (int ch = 0; ch < 4; ++ch)
                if (pending & (1u << ch)) {
                    std::printf("CALI_TEST: channel %d did not settle in %d passes\r\n", ch, kMaxTaskPasses);
                    records_[ch].count = -1;
                }
            show_progress(progress_ + 2.2f);
            return 0;
        }
        hw_push_command(kHwCmdAll);
        hw_execute(true);
        osc::hw_delay_ms(100);
        start_acquisition(1);
        wait_acquisition(1000);
        if (read_channels(0, 3, pending, records_) < 0) {
            std::printf("CHANNEL_CALI: read_error????????????????????????????????????\r");
            // Values from a run that could not read its channels are not worth saving.
            if (++read_failures_ > kMaxReadFailures) {
                run_failed_ = true;
                return -2;
            }
            continue;
        }
        redraw();
        for (int ch = 0; ch < 4; ++ch) {
            CHANNEL_HW_INFO info;
            y->get_channel_hw_info(&info, ch);
            const int r = bias_data_handle(ch, &info, path, &records_[ch], coupling);
            if (r == 0 && records_[ch].count >= 0)
                pending |= 1u << ch;
            else
                pending &= ~(1u << ch);
        }
        if (pending == 0) {
            show_progress(progress_ + 2.2f);
            return 0;
        }
        read_failures_ = 0;
    }
    return 0;
}

int Calibration::calibrate_scale_group(int base, int low, int high) {
    const std::atomic<bool>* running = &always_running();
    auto task = [&](int kind, int scale, int coupling) {
        bias_cali_task_init(-1, kind, scale, low, high);
        return run_bias_task(0, running, coupling) != -2;
    };
    if (!task(kBiasGain, base, 0) || !task(kBiasZero, base, 0) || !task(kBiasZero, base, 1))
        return 0;
    for (int s = high; s >= low; --s) {
        if (s == base)
            continue;
        if (!task(kBiasGain, s, 0) || !task(kBiasZero, s, 0) || !task(kBiasZero, s, 1))
            return 0;
    }
    return 1;
}

int Calibration::auto_cali_zero_all() {
    static constexpr int kGroups[5][3] = {{12, 12, 12}, {11, 10, 11}, {9, 9, 9}, {8, 6, 8}, {5, -1, 5}};
    for (const auto& g : kGroups) {
        const int low = g[1] < 0 ? get_min_yscale_index() : g[1];
        if (calibrate_scale_group(g[0], low, g[2]) != 1)
            return 0;
    }
    float t = 0;
    // The reader answers 1 for a reading; without one the image records 0.
    cal_->set_cal_temp(get_tmp464()->get_temperature(2, &t) == 1 ? t : 0.0f);
    if (cal_->save_channel_calibration() != 1) {
        // A save that did not reach the file is not a finished calibration.
        run_failed_ = true;
        return 0;
    }
    cal_->print_channel_calibration();
    return 1;
}

// ---------------------------------------------------------------- trigger-source threshold search

void Calibration::ext_dac_apply(int ch) {
    if (DAC* d = get_dac_ctrl())
        d->write_code(4, static_cast<std::uint32_t>(std::clamp(records_[ch].curr_val[0], 0.0f, 65535.0f)));
}

void Calibration::ext_dac_apply_logged(int ch) {
    std::printf("ext trigger dac code = %d\r\n", static_cast<int>(records_[ch].curr_val[0]));
    ext_dac_apply(ch);
}

void Calibration::ext_trigger_rearm(int ch) {
    if (ch > 19)
        if (hw_interface* hw = get_hw_interface())
            hw->reset_trigger(255);
}

// The record of kind 4: start[0]/start[1] the phase's bounds, curr_val[0] the working code,
// dac_step the step, point_count the phase (0 fire, 1 release) plus 2 per finished pass,
// adc[0..1] the best pair with its distance in rate, cur_avg the fire code of the pass.
int Calibration::ext_trigger_step(int ch, bool triggered) {
    bias_info& r = records_[ch];
    if (r.cur >= r.entry_count)
        return 1;
    if (!r.entries[r.cur].initialized) {
        r.entries[r.cur].initialized = 1;
        r.point_count = 0;
        r.rate = 100000.0f;
        r.dac_step = (r.start[1] - r.start[0]) / 2;
        r.curr_val[0] = r.start[0] + r.dac_step;
        r.count = kEntryBudget * 20;
        return 0;
    }
    if (--r.count < 0)
        return 1;
    const bool release = (r.point_count & 1) != 0;
    // Towards the edge while the state has not flipped, away once it has.
    const bool move_up = release ? triggered : !triggered;
    if (std::fabs(r.dac_step) > 1) {
        r.dac_step /= 2;
        r.curr_val[0] += move_up ? std::fabs(r.dac_step) : -std::fabs(r.dac_step);
    } else if (release ? !triggered : triggered) {
        // The phase found its code.
        if (!release) {
            r.cur_avg = r.curr_val[0];
            r.point_count += 1;
            r.dac_step = (r.start[1] - r.start[0]) / 2;
            r.curr_val[0] = r.start[1] - r.dac_step;
            std::printf("trig_info.positive_to_negative.start = %d\n", static_cast<int>(r.curr_val[0]));
        } else {
            const float dist = std::fabs(r.curr_val[0] - r.cur_avg);
            if (dist < r.rate) {
                r.rate = dist;
                r.adc[0] = r.cur_avg;
                r.adc[1] = r.curr_val[0];
            }
            r.point_count += 1;
            if (r.rate <= 40 || r.point_count >= 4) {
                ext_result_ = static_cast<int>((r.adc[0] + r.adc[1]) / 2);
                r.cur += 1;
                return r.cur < r.entry_count ? 0 : 1;
            }
            r.dac_step = (r.start[1] - r.start[0]) / 2;
            r.curr_val[0] = r.start[0] + r.dac_step;
        }
    } else {
        r.curr_val[0] += move_up ? 1.0f : -1.0f;
    }
    r.curr_val[0] = std::clamp(r.curr_val[0], 0.0f, 65535.0f);
    return 0;
}

int Calibration::ext_trigger_cali(int ch, const std::atomic<bool>* running, int coupling, int, int low, int high) {
    TriggerControl* tc = get_trigger_controller();
    hw_interface* hw = get_hw_interface();
    if (!tc || !hw || ch < 0 || ch >= kRecords)
        return 0;
    tc->set_trigger_src(0, 0, static_cast<std::uint8_t>(ch), true);
    tc->set_trigger_coupling(0, static_cast<std::uint8_t>(coupling), true);
    tc->set_noise_restrain(0, 0, true);
    bias_info& r = records_[ch];
    r.start[0] = static_cast<float>(low);
    r.start[1] = static_cast<float>(high);
    bool triggered = false;
    while (!running || running->load()) {
        if (ext_trigger_step(ch, triggered) != 0 || r.count < 0)
            break;
        hw_push_command(kHwCmdAll);
        hw_execute(true);
        int hits = 0, misses = 0;
        triggered = false;
        for (int probe = 1; probe <= 7; ++probe) {
            ext_dac_apply(ch);
            osc::sleep_ms(2);
            ext_trigger_rearm(ch);
            osc::sleep_ms(1);
            ext_dac_apply_logged(ch);
            osc::sleep_ms(2);
            if (hw->get_phy_trig_state() & 2)
                ++hits;
            else
                ++misses;
            if (hits > 3) {
                triggered = true;
                break;
            }
            if (misses - hits > 2 || probe == 7)
                break;
        }
        start_acquisition(1);
        wait_acquisition(1000);
        read_active_channels();
        redraw();
    }
    return ext_result_;
}

int Calibration::auto_cali_ext_trigger() {
    static const std::atomic<bool> running{true};
    show_progress(90);
    CHANNEL_HW_INFO none;
    bias_cali_task_init(20, kBiasTrigger, 7, 7, 7);
    const int a = ext_trigger_cali(20, &running, 1, 0, 500, 3800);
    for (int src = 20; src <= 22; ++src)
        cal_->set_zero(src, &none, 2, 1, static_cast<float>(a));
    show_progress(94);
    bias_cali_task_init(20, kBiasTrigger, 7, 7, 7);
    const int b = ext_trigger_cali(20, &running, 0, 0, 500, 3800);
    for (int src = 20; src <= 22; ++src)
        cal_->set_zero(src, &none, 2, 0, static_cast<float>(b));
    show_progress(100);
    cal_->save_channel_calibration();
    cal_->print_channel_calibration();
    return 1;
}
