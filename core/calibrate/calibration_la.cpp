// The logic-analyzer threshold calibration: with the digital probe inputs at rest, the zero
// codes of the two threshold comparator DACs (D0..D7 and D8..D15), each the mean of the code
// at which the group's inputs switch searched from both sides.
#include "core/calibrate/Calibration.h"
#include "core/calibrate/calibration_steps.h"

#include "core/acquire/AcquireSystem.h"
#include "core/hardware/HW_TaskManager.h"
#include "runtime_utils/LoadingBar.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/calibrate/calibration_math.h"
#include "core/hardware/hw_interface.h"

#include <cstdio>

namespace {

using namespace cali_steps;

constexpr int kFlagBinary = 8, kFlagUp = 2, kFlagDown = 4;
constexpr int kThresholdMv = 1400;

void set_both_thresholds(Logic_Analyzer_Control* la, int mv) {
    la->set_l8_channel_threshold(0, mv, true);
    la->set_h8_channel_threshold(0, mv, true);
}

} // namespace

void Calibration::read_active_channels() {
    hw_interface* hw = get_hw_interface();
    AcquireSystem* sys = get_acquire_system();
    YControl* y = get_y_controller();
    if (!hw || !sys || !y)
        return;
    hw->set_acq_en(0);
    for (int ch = 0; ch < 4; ++ch)
        if (y->get_model(ch)->get_active())
            sys->acquire_single_channel(ch);
    hw->set_acq_en(1);
}

int Calibration::la_threshold_search(int flags, int bound, int* p, int* q) {
    Logic_Analyzer_Control* la = get_logic_analyzer_control();
    Logic_Analyzer_System* sys = logic_analyzer_system_instance();
    YControl* y = get_y_controller();
    if (!la || !sys || !y)
        return 0;
    prepare_cali_state(14, 0, 0, 300000);
    set_acq_en(1);
    for (int ch = 0; ch < 4; ++ch)
        y->set_channel_active_checked(ch, ch == 0 || ch == 1, true);
    la->set_active(0, true, true);
    la->set_wave_size(0, 0, true);
    la->set_l8_channel_active(0, true, true);
    la->set_h8_channel_active(0, true, true);
    set_both_thresholds(la, 0);
    hw_push_command(kHwCmdAll);
    hw_execute(true);
    int d = flags == kFlagBinary ? 2047 : 1;
    la_passes_ = 0;
    for (;;) {
        if (take_stop())
            return 0;
        la->set_active(0, true, true);
        la->set_l8_channel_active(0, true, true);
        la->set_h8_channel_active(0, true, true);
        la->set_threshold_zero_codes(0, *p, *q);
        hw_push_command(kHwCmdLogicAnalyzer);
        hw_execute(true);
        disable_trigger_average(2);
        start_acquisition(0);
        const bool done = wait_unlocked(1000);
        int done_count = 0;
        if (done) {
            ++la_passes_;
            if (hw_interface* hw = get_hw_interface())
                hw->set_acq_en(0);
            sys->read_la_data(true, true, true);
            read_active_channels();
            sys->build_la_display();
            redraw();
            const DATA_ZOOM_INFO& m = sys->source_mapping(false);
            int hl = 0, ll = 0, hh = 0, lh = 0;
            cali_math::count_level_bits(sys->sample_words(false), static_cast<int>(m.Left) + 100,
                                        static_cast<int>(m.Right) - 100, &hl, &ll, &hh, &lh);
            if (flags == kFlagBinary) {
                d /= 2;
                *p += ll <= hl ? d : -d;
                *q += hh < lh ? -d : d;
            } else if (flags == kFlagDown) {
                if (hl < bound)
                    *p -= 1;
                else
                    ++done_count;
                if (hh < bound)
                    *q -= 1;
                else
                    ++done_count;
            } else if (flags == kFlagUp) {
                if (ll < bound)
                    *p += 1;
                else
                    ++done_count;
                if (lh < bound)
                    *q += 1;
                else
                    ++done_count;
            }
            for (int* v : {p, q}) {
                if (*v < 1) {
                    *v = 0;
                    ++done_count;
                } else if (*v > 4094) {
                    *v = 4095;
                    ++done_count;
                }
            }
        }
        disable_trigger_average(0);
        hw_push_command(kHwCmdLogicAnalyzer);
        if (!done)
            continue;  // a timed-out pass changes nothing
        if (flags == kFlagBinary ? d == 0 : done_count >= 2)
            break;
    }
    show_progress(progress_ + 30);
    start_acquisition(0);
    return 1;
}

int Calibration::la_threshold_calibration(int* out_low, int* out_high) {
    Logic_Analyzer_Control* la = get_logic_analyzer_control();
    if (!la)
        return 0;
    set_both_thresholds(la, 0);
    int a = 2047, b = 2047;
    if (!la_threshold_search(kFlagBinary, 7, &a, &b))
        return 0;
    la_binary_passes_ = la_passes_;
    int a1 = a - 100, b1 = b - 100;
    if (!la_threshold_search(kFlagUp, 7, &a1, &b1))
        return 0;
    int a2 = a + 100, b2 = b + 100;
    if (!la_threshold_search(kFlagDown, 7, &a2, &b2))
        return 0;
    *out_low = (a1 + a2) / 2;
    *out_high = (b1 + b2) / 2;
    return 1;
}

int Calibration::la_calibrate_handler() {
    hw_interface* hw = get_hw_interface();
    if (hw)
        hw->set_force_trig_timeover(1);
    key_lock(true);
    LoadingBar::instance().start(1, 0);
    progress_ = 0;
    drain_stop();
    la_passes_ = la_binary_passes_ = 0;
    set_calibration_status(true, false);
    show_progress(10);
    Logic_Analyzer_Control* la = get_logic_analyzer_control();
    int old_low = 0, old_high = 0, old_l8_mv = 0, old_h8_mv = 0;
    const bool had = la && la->get_threshold_zero_codes(0, &old_low, &old_high);
    if (la) {
        old_l8_mv = la->get_l8_channel_threshold(0);
        old_h8_mv = la->get_h8_channel_threshold(0);
    }
    int low = 0, high = 0;
    const int ok = la_threshold_calibration(&low, &high);
    if (hw)
        hw->set_force_trig_timeover(0);
    if (ok && la) {
        set_both_thresholds(la, kThresholdMv);
        la->set_threshold_zero_codes(0, low, high);
        la->write_hw_param(0);
    } else if (la && had) {
        // A stopped search stores nothing and leaves no half-searched code in use.
        la->set_threshold_zero_codes(0, old_low, old_high);
        la->set_l8_channel_threshold(0, old_l8_mv, true);
        la->set_h8_channel_threshold(0, old_h8_mv, true);
    }
    if (la)
        la->set_active(0, false, true);
    finish_cali_state();
    prompt(ok ? kPromptLaCalFinish : kPromptLaCalExit);
    key_lock(false);
    set_calibration_status(false, true);
    LoadingBar::instance().finish();
    hw_push_command(kHwCmdAll);
    return 1;
}
