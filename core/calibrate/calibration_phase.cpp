// The factory phase calibration: the sampling-time offsets between the eight interleaved
// sample lanes of one channel in single-port mode, from a 300 MHz sine at the input, handed
// to the channel front end, which adjusts the ADC core timing.
#include "core/calibrate/Calibration.h"
#include "core/calibrate/calibration_steps.h"

#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "board/api/ChannelSet.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/calibrate/PhyParamCal.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/calibrate/calibration_math.h"
#include "core/hardware/hw_interface.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace cali_steps;

constexpr int kMinSpan = 99;
constexpr std::uint32_t kMaxIterations = 100;

} // namespace

namespace cali_phase {

// Lane time offsets d[0..7] (seconds, d[0] = 0) of a capture of a sine of f_ref at sample rate
// fs; false when the capture is too short to fit. Each lane's points lie 8 samples apart, so
// the reference phase advances by 2 pi f_ref 8 / fs per point; the lanes' nominal places k / fs
// are taken out, leaving each lane's timing error against lane 0 (brought into half a period).
// The fit starts at the start point h, a multiple of 4: the results are put back in the
// order of the sample lanes (index mod 8), which the core timing is adjusted by.
bool lane_offsets(const std::uint16_t* buffer, int n, double fs, double f_ref, double d[8], float phase[8],
                  float offset[8]) {
    int skip = 0;
    const int h = cali_math::phase_start_point(buffer, n, &skip);
    const int N = (n - skip) / 8;
    if (N <= 1 || fs <= 0 || h + 7 + 8LL * (N - 1) >= n)
        return false;
    std::vector<float> c(static_cast<std::size_t>(N)), s(static_cast<std::size_t>(N));
    cali_math::fill_sine_tables(c.data(), s.data(), N, f_ref, fs / 8);
    float amp[8], ph[8], off[8];
    for (int k = 0; k < 8; ++k)
        if (!cali_math::sine_fit(buffer + h + k, c.data(), s.data(), N, 8, &amp[k], &off[k], &ph[k]))
            amp[k] = off[k] = ph[k] = 0;
    const double period = 1.0 / f_ref;
    double t[8];
    for (int k = 0; k < 8; ++k) {
        const int lane = (h + k) % 8;
        t[lane] = (ph[k] - ph[0]) / (2 * M_PI) / f_ref - k / fs;
        phase[lane] = ph[k];
        offset[lane] = off[k];
    }
    for (int k = 0; k < 8; ++k) {
        double v = t[k] - t[0];
        v -= period * std::round(v / period);
        d[k] = v;
    }
    d[0] = 0;
    return true;
}

} // namespace cali_phase

int Calibration::phase_test(int ch, std::uint16_t* buffer, int size, int mode, double f_ref) {
    YControl* y = get_y_controller();
    if (!y)
        return 0;
    for (int c = 0; c < 4; ++c) {
        const bool on = mode == 3 || c == ch || (mode == 2 && c == (ch ^ 1));
        y->set_channel_active_checked(c, on, true);
    }
    ChannelOrder::instance().select_channel(static_cast<std::int16_t>(ch));
    if (TriggerControl* tc = get_trigger_controller())
        tc->set_trigger_src(0, 0, static_cast<std::uint8_t>(ch), true);
    hw_push_command(kHwCmdAll);
    hw_execute(true);

    disable_trigger_average(2);
    start_acquisition(0);
    if (!wait_unlocked(1000))
        return 0;
    const int n = read_ddr_cal_data(ch, buffer, size);
    set_acq_en(1);
    disable_trigger_average(0);
    redraw();
    // A quiet input wraps around a multiple of 256 in the low byte: the 12-bit span must
    // show a signal too.
    if (n <= 0 || cali_math::level_span(buffer, n) <= kMinSpan || cali_math::level_span12(buffer, n) <= kMinSpan) {
        set_cal_state(0, true);
        return 0;
    }
    set_cal_state(1, true);
    CHANNEL_HW_INFO state;
    y->get_channel_hw_info(&state, ch);
    const auto fs = static_cast<double>(state.adc_mode == 3 ? state.rate_mode3
                                        : state.adc_mode == 2 ? state.rate_mode2
                                                              : state.rate_mode1);
    double d[8] = {};
    float phase[8] = {}, offset[8] = {};
    // Fewer samples than the lead-in leave no points to fit: not a measurement.
    if (!cali_phase::lane_offsets(buffer, n, fs, f_ref, d, phase, offset))
        return 0;
    std::printf("phase_test:sample rate:%lld refFreq:%.6e\n", static_cast<long long>(fs), f_ref);
    std::printf("phase_test:p[0]=%f,p[1]=%f,p[2]=%f,p[3]=%f\n", phase[0], phase[1], phase[2], phase[3]);
    std::printf("phase_test:o[0]=%f,o[1]=%f,o[2]=%f,o[3]=%f\n", offset[0], offset[1], offset[2], offset[3]);
    std::printf("phase_test:d[0]=%.6e,d[1]=%.6e,d[2]=%.6e,d[3]=%.6e\n", d[0], d[1], d[2], d[3]);
    std::printf("%.6e %.6e\r\n", d[0], d[1]);
    float df[8];
    for (int k = 0; k < 8; ++k)
        df[k] = static_cast<float>(d[k]);
    for (int k = 0; k < 8; ++k)
        last_lane_offsets_[k] = d[k];
    int step = 0;
    if (ChannelSet* set = get_channel_set())
        step = set->adc_phase_adjust(ch, &state, df);
    if (step == 0)
        good_results_ += 1;
    std::printf("step_phase = %d \n", step);
    std::printf("phase iteration = %u\r\n", phase_iterations_);
    if (good_results_ < 2) {
        const std::uint32_t it = phase_iterations_++;
        if (it <= kMaxIterations)
            return 0;
    }
    if (calibration_links().session_busy)
        calibration_links().session_busy(0);
    if (calibration_links().cal_status)
        calibration_links().cal_status(1, 1);
    return 1;
}

int Calibration::factory_calibrate_phase_handler(int ch) {
    drain_stop();
    prepare_cali_state(9, 0, 0, 300000);
    YControl* y = get_y_controller();
    if (y) {
        YModel* m = y->get_model(ch);
        if (m->set_impedance(0, true) && m->get_active()) {
            y->adjust_scale(ch, 0);
            y->move_position(ch, 0);
            hw_push_command(kHwCmdChannel);
        }
    }
    set_acq_en(1);
    auto buffer = std::make_unique<std::uint16_t[]>(kCaptureSamples);
    set_cal_state(0, true);
    set_cal_ch(static_cast<std::int16_t>(ch), true);
    cFactoryCaliData* f = cal_->factory_data();
    f->set_cali_mode(2);
    if (y) {
        CHANNEL_HW_INFO state;
        y->get_channel_hw_info(&state, ch);
        if (ChannelSet* set = get_channel_set())
            set->adc_clean_phase(ch, &state);
    }
    good_results_ = 0;
    phase_iterations_ = 0;
    for (;;) {
        if (phase_test(ch, buffer.get(), kCaptureSamples, 1, 3.0e8)) {
            buffer.reset();
            cal_->save_factory_calibration();
            break;
        }
        if (take_stop()) {
            buffer.reset();
            // The clean-up and the steps already applied are not kept.
            if (f->load() != 1)
                f->set_defaults();
            break;
        }
    }
    set_cal_state(3, true);
    disable_trigger_average(0);
    f->set_cali_mode(0);
    if (TriggerControl* tc = get_trigger_controller()) {
        const int c = (tc->get_trigger_src(0, 0) + 3) % 4;
        if (y && c >= 0 && c < 4)
            tc->set_trigger_coupling(c, y->get_model(c)->get_scale() > 2 ? 0 : 4, false);
    }
    if (AcquireControl* a = get_acquire_controller()) {
        a->set_acq_mode(0, true);
        a->set_acq_depth(1, true);
        a->set_memory_depth(25000, true);
    }
    hw_push_command(kHwCmdAll);
    if (hw_interface* hw = get_hw_interface())
        hw->set_force_trig_timeover(0);
    return 1;
}

int Calibration::factory_phase_setup(int ch) {
    prepare_cali_state(15, 1, 0, 300000);
    YControl* y = get_y_controller();
    if (!y)
        return 1;
    for (int i = 0; i < 4; ++i) {
        YModel* m = y->get_model(i);
        y->set_channel_active_checked(i, i == ch, true);
        y->set_bandwidth_limit(i, 0, true);
        if (m->set_scale(6, true) && m->get_active())
            hw_push_command(kHwCmdChannel);
        hw_push_command(kHwCmdIoAndLeds);
    }
    if (XControl* x = get_x_controller())
        x->set_scale_index(ch, 10, false, true);
    return 1;
}
