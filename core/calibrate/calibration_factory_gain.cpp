// The factory gain calibration: for one channel and every vertical scale, the gain and offset
// codes of the interleaved ADC cores so that a square wave of about 3000 codes gives equal
// amplitudes and mid levels on all lanes, in single, dual and quad port mode; for channel 0
// the ADC full-scale code first. The operator switches the square's amplitude when asked.
#include "core/calibrate/Calibration.h"
#include "core/calibrate/calibration_steps.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "board/api/ChannelSet.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/calibrate/PhyParamCal.h"
#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/calibrate/calibration_math.h"
#include "core/hardware/hw_interface.h"
#include "platform/mono_clock.h"
#include "core/vertical/y_scale_table.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

using namespace cali_steps;

constexpr float kTargetAmp = 3000.0f;
constexpr int kTopScale = 13;

int samples_for_mode(int mode) { return mode == 1 ? 2500000 : mode == 2 ? 1250000 : 625000; }

} // namespace

void Calibration::set_port_mode_channels(int ch, int mode, int pairing) {
    YControl* y = get_y_controller();
    if (!y)
        return;
    auto on = [&](int a, int b) {
        for (int c = 0; c < 4; ++c)
            y->set_channel_active_checked(c, c == a || c == b, true);
    };
    if (mode == 1) {
        on(ch, ch);
    } else if (mode == 3) {
        for (int c = 0; c < 4; ++c)
            y->set_channel_active_checked(c, true, true);
    } else if (mode == 2) {
        if (ch == 0)
            on(0, 1);
        else if (ch == 3)
            on(3, 2);
        else if (ch == 1 && pairing == 1)
            on(0, 1);
        else if (ch == 1 && pairing == 2)
            on(1, 2);
        else if (ch == 2 && pairing == 2)
            on(1, 2);
        else if (ch == 2 && pairing == 3)
            on(2, 3);
    }
    ChannelOrder::instance().select_channel(static_cast<std::int16_t>(ch));
    if (TriggerControl* tc = get_trigger_controller())
        tc->set_trigger_src(0, 0, static_cast<std::uint8_t>(ch), true);
}

std::uint8_t Calibration::next_pairing(int ch, int) const {
    const int p = pairing_;
    switch (ch) {
    case 0:
        return p != 1 ? 1 : 0;
    case 1:
        return p == 0 ? 1 : p == 1 ? 2 : 0;
    case 2:
        return p == 0 ? 2 : p == 2 ? 3 : 0;
    case 3:
        return p != 3 ? 3 : 0;
    default:
        return 0;
    }
}

int Calibration::factory_gain_setup(int ch) {
    prepare_cali_state(24, 1, 0, 5000000);
    YControl* y = get_y_controller();
    if (y) {
        for (int i = 0; i < 4; ++i) {
            YModel* m = y->get_model(i);
            y->set_channel_active_checked(i, i == ch, true);
            m->set_coupling(1, true);
            if (m->set_impedance(0, true) && m->get_active()) {
                y->adjust_scale(i, 0);
                y->move_position(i, 0);
                hw_push_command(kHwCmdChannel);
            }
        }
    }
    work_ch_ = static_cast<std::int16_t>(ch);
    work_active_ = 1;
    cal_yscale_ = 0;
    cal_all_state_ = 0;
    mark_all_scales_pending();
    if (TriggerControl* tc = get_trigger_controller())
        tc->set_trigger_src(0, 0, static_cast<std::uint8_t>(ch), true);
    if (ch == 0) {
        fs_done_ = 0;
        fs_prev_err_ = 0;
        fs_flips_ = 0;
        fs_good_ = 0;
        cal_->factory_data()->set_adc_fs(0, 0, 0, 32);
    }
    return 1;
}

int Calibration::channel_signal_check(int ch, int* scale, float amplitude) {
    if (std::fabs(amplitude - kTargetAmp) < 500)
        return 1;
    if (amplitude > kTargetAmp) {
        if (*scale > 11)
            std::printf("amplitude too large\r\n");
        else
            *scale += 1;
    } else if (*scale > get_min_yscale_index()) {
        *scale -= 1;
    } else {
        std::printf("wait measure signal\r\n");
        set_cal_state(0, true);
    }
    if (YControl* y = get_y_controller()) {
        YModel* m = y->get_model(ch);
        if (m->set_scale(static_cast<std::int8_t>(*scale), true) && m->get_active())
            hw_push_command(kHwCmdChannel);
    }
    hw_push_command(kHwCmdIoAndLeds);
    hw_push_command(kHwCmdAll);
    return 0;
}

std::uint8_t Calibration::select_fullscale2(int ch, std::uint8_t* mode, CHANNEL_HW_INFO* state, const float* high,
                                            const float* low) {
    if (ch != 0 || fs_done_)
        return fs_done_;
    if (!state || state->v_range != 5)
        return fs_done_;
    std::printf("select_fullscale2: max[0] = %f", static_cast<double>(high[0]));
    for (int i = 1; i < 8; ++i)
        std::printf(", max[%d] = %f", i, static_cast<double>(high[i]));
    std::printf("\nselect_fullscale2: min[0] = %f", static_cast<double>(low[0]));
    for (int i = 1; i < 8; ++i)
        std::printf(", min[%d] = %f", i, static_cast<double>(low[i]));
    std::printf("\n");
    double mh = 0, ml = 0;
    for (int i = 0; i < 8; ++i) {
        mh += high[i];
        ml += low[i];
    }
    mh /= 8;
    ml /= 8;
    const float e = static_cast<float>(1.0 - (mh - ml) / kTargetAmp);
    if (e * fs_prev_err_ < 0)
        fs_flips_ += 1;
    fs_prev_err_ = e;
    if (std::fabs(e) < 0.004f || fs_flips_ > 5) {
        std::printf("GAIN_DEBUG,adc1_error = %f, fs_err_sign_flip_cnt = %d\n", static_cast<double>(e), fs_flips_);
        const bool was_above = fs_good_ > 3;
        fs_good_ += 1;
        if (was_above) {
            fs_done_ = 1;
            *mode = 3;
            return 1;
        }
    } else if (ChannelSet* set = get_channel_set()) {
        const float r = static_cast<float>((mh - ml) / kTargetAmp);
        set->adc_step_fullscale(0, 0, &r);
    }
    return fs_done_;
}

int Calibration::read_ddr_cal_data(int ch, std::uint16_t* buffer, int count) {
    hw_interface* hw = get_hw_interface();
    AcquireSystem* sys = get_acquire_system();
    AcquireControl* a = get_acquire_controller();
    if (!hw || !sys || !a || ch < 0 || ch > 3)
        return 0;
    hw->set_acq_en(0);
    const int n = std::max(0, hw->read_channel_source(ch, buffer, count, 0));
    sys->update_source_info(ch);
    sys->copy_exe_status_to_data(ch);
    sys->prepare_main_data_info(ch);
    DATA_ZOOM_INFO* d = a->get_main_data_info(ch);
    float* w = a->get_main_wave_buffer(ch);
    const std::int64_t window = d ? d->Right - d->Left : 0;
    // A capture shorter than the display window has no copy step: it is not a capture.
    if (window <= 0 || n / window == 0 || !w)
        return 0;
    const std::int64_t step = n / window;
    std::printf("sample=%lld\r\n", static_cast<long long>(step));
    for (std::int64_t i = 0; i < window && (i * step + 3) < n; ++i)
        w[d->Left + i] = buffer[i * step];
    a->set_data_valid(ch, true);
    sys->decimate_channel(ch, false);
    sys->scale_to_display(ch, false);
    return n;
}

int Calibration::amp_cali_handler2(int ch, std::uint16_t* buffer, int, std::uint8_t* mode, std::uint8_t* priority) {
    YControl* y = get_y_controller();
    if (!y)
        return 0;
    if (!fs_done_)
        *mode = 1;
    const int samples = samples_for_mode(*mode);
    set_port_mode_channels(ch, *mode, pairing_);

    YModel* m = y->get_model(ch);
    m->set_bandwidth(m->get_scale() <= 2 ? 1 : 0, false);
    hw_push_command(kHwCmdAll);
    hw_execute(true);
    osc::hw_delay_ms(10);
    disable_trigger_average(1);
    osc::hw_delay_ms(50);
    start_acquisition(0);
    int n = 0;
    if (wait_unlocked(1000))
        n = read_ddr_cal_data(ch, buffer, samples);
    if (n <= 0) {
        std::printf("CAL_TEST wait_acquire_done failed!");
        disable_trigger_average(0);
        return 0;
    }
    set_acq_en(1);
    float H[16] = {}, L[16] = {};
    cali_math::square_levels(8, buffer, n, H, L);
    float mid[8], amp[8];
    float max_amp = 0, Lm = 0;
    for (int i = 0; i < 8; ++i) {
        mid[i] = (H[i] + L[i]) / 2;
        amp[i] = std::fabs(H[i] - L[i]);
        max_amp += amp[i] / 8;
        Lm += mid[i] / 8;
    }
    redraw();

    int s = m->get_scale();
    if (s != get_cal_yscale()) {
        if (calibration_links().session_busy)
            calibration_links().session_busy(1);
        if (calibration_links().cal_status)
            calibration_links().cal_status(0, 0);
    }
    cal_yscale_ = s;
    std::printf("CAL_TEST max_amp = %f\n", static_cast<double>(max_amp));
    if (channel_signal_check(ch, &s, max_amp) == 0) {
        scale_iterations_ = 0;
        good_iterations_ = 0;
        disable_trigger_average(0);
        set_acq_en(1);
        if (hw_interface* hw = get_hw_interface())
            hw->set_force_trig_timeover(1);
        return 0;
    }
    s = m->get_scale();
    set_cal_yscale(s, true);
    CHANNEL_HW_INFO state;
    y->get_channel_hw_info(&state, ch);
    if (!(get_cal_all_state() & (1u << (s + 1)))) {
        set_cal_state(1, true);
        set_cal_all_state(get_cal_all_state(), true);
        disable_trigger_average(0);
        return 0;
    }
    if (!select_fullscale2(ch, mode, &state, H, L))
        return 0;
    std::printf("amp_cali_debug mode: cal_ch_mod = %d cal_priority_mod = %d\r\n", *mode, *priority);
    if (s < kTopScale) {
        if (*mode == 1) {
            ref_mid_ = Lm;
        } else if (*priority == 1) {
            *mode = 1;
            *priority = 3;
            disable_trigger_average(0);
            return 0;
        } else {
            Lm = ref_mid_;
        }
    }
    disable_trigger_average(0);
    set_acq_en(1);
    std::printf("CAL_TEST_AMP: %.3f,%.3f ", static_cast<double>(amp[0]), static_cast<double>(amp[1]));

    float gain_err = 0, offset_err = 0, ratios[8];
    for (int i = 0; i < 8; ++i) {
        ratios[i] = amp[i] / kTargetAmp;
        gain_err += std::fabs(ratios[i] - 1);
        offset_err += std::fabs(mid[i] - Lm);
    }
    int gain_step = 0, offset_step = 0;
    if (ChannelSet* set = get_channel_set()) {
        if (scale_iterations_ == 0)
            set->adc_gain_preset(ch, &state);
        gain_step = static_cast<int>(set->adc_calibration_gain(ch, &state, ratios));
        offset_step = static_cast<int>(set->adc_calibration_offset(ch, &state, mid));
    }
    const float Hs = get_yscale_volt(get_min_yscale_index()) / get_yscale_volt(s);
    const float rate = std::max(Hs * 0.0025f, 0.001f);
    std::printf("CAL_TEST:  total_gain_erro_rate = %f obj_gain_erro_rate =%f total_offset_delta =%f step_amp = %d "
                "step_offset=%d \n",
                static_cast<double>(gain_err), static_cast<double>(rate), static_cast<double>(offset_err), gain_step,
                offset_step);
    const bool good = (gain_err < 8 * rate && offset_err < Hs) ||
                      ((gain_err < 8 * rate || (gain_step >= -1 && gain_step <= 1)) &&
                       (offset_err < 8 || (offset_step >= -2 && offset_step <= 2)));
    if (good) {
        good_iterations_ += 1;
        std::printf("CAL_TEST enter %d to exit\n", good_iterations_);
    }
    const std::uint32_t it = scale_iterations_++;
    if (it > 50 && good_iterations_ == 0) {
        window_flag_ok_ = 0;
        std::printf("cal error cal_cnt = %d!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\r\n", static_cast<int>(it));
        return 0;
    }
    if (good_iterations_ <= 1)
        return 0;
    std::printf("single_gain = %d\r\n", 0);
    good_iterations_ = 0;
    scale_iterations_ = 0;
    if (*mode == 1) {
        *mode = 2;
        if (s < kTopScale)
            pairing_ = next_pairing(ch, 2);
        return 0;
    }
    if (*mode == 2) {
        pairing_ = next_pairing(ch, 2);
        if (pairing_ == 0)
            *mode = 3;
        return 0;
    }
    // Quad port done: the scale is done.
    *mode = 2;
    *priority = 1;
    set_cal_all_state(get_cal_all_state() & ~(1u << (s + 1)), true);
    if (calibration_links().session_busy)
        calibration_links().session_busy(0);
    if (calibration_links().cal_status)
        calibration_links().cal_status(0, 1);
    return fs_done_;
}

int Calibration::factory_calibrate_handler(int ch) {
    drain_stop();
    fs_prev_err_ = 0;
    factory_gain_setup(ch);
    AcquireControl* a = get_acquire_controller();
    if (a)
        a->set_acq_status(1, true);
    set_acq_en(a && a->get_acq_status() != 0 ? 1 : 0);
    if (ChannelSet* set = get_channel_set())
        for (int c = 0; c < 4; ++c)
            set->adc_set_gain(c, 128);
    set_cal_ch(static_cast<std::int16_t>(ch), true);
    set_cal_state(0, true);
    set_cal_all_state(get_cal_all_state(), true);
    auto buffer = std::make_unique<std::uint16_t[]>(kCaptureSamples);
    ref_mid_ = 0;
    std::uint8_t mode = 2, priority = 1;
    std::printf("amp_cali_state.undone init = %8x\r\n", get_cal_all_state());
    cFactoryCaliData* f = cal_->factory_data();
    f->set_cali_mode(1);
    f->set_gain_table_select(1);
    window_flag_ = 1;
    window_flag_ok_ = 1;
    good_iterations_ = 0;
    bool save = false;
    while (get_cal_all_state() != 0) {
        if (take_stop()) {
            f->set_cali_mode(0);
            buffer.reset();
            if (f->load() != 1)
                f->set_defaults();
            break;
        }
        amp_cali_handler2(ch, buffer.get(), kCaptureSamples, &mode, &priority);
        std::printf("amp_cali_state.undone = %8x\r\n", get_cal_all_state());
        hw_push_command(kHwCmdAll);
        if (get_finish_request()) {
            set_finish_request(0);
            save = true;
            break;
        }
    }
    if (get_cal_all_state() == 0)
        save = true;
    if (save) {
        f->set_cali_mode(0);
        buffer.reset();
        cal_->set_power_up_temp(get_power_up_temperature());
        cal_->save_factory_calibration();
    }
    set_cal_state(3, true);
    disable_trigger_average(0);
    if (TriggerControl* tc = get_trigger_controller()) {
        const int src = tc->get_trigger_src(0, 0);
        const int c = (src + 3) % 4;
        YControl* y = get_y_controller();
        if (y && c >= 0 && c < 4)
            tc->set_trigger_coupling(c, y->get_model(c)->get_scale() > 2 ? 0 : 4, false);
    }
    if (a) {
        a->set_acq_mode(0, true);
        a->set_acq_depth(0, true);
    }
    hw_push_command(kHwCmdAll);
    if (hw_interface* hw = get_hw_interface())
        hw->set_force_trig_timeover(0);
    return 1;
}
