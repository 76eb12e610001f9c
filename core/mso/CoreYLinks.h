#pragma once
// The vertical baseline's answers from start-up's own parts: the drift coefficients and
// their ready flag, the temperatures they are related to, the calibrated offset of the probe
// plugged in, the calibration's run state and the acquisition's re-arming. A mixin, so the trigger's answers stack on it:
// `set_y_links(new WithTriggerYLinks<WithCoreYLinks<YLinks>>())`.
#include "core/acquire/AcquireControl.h"
#include "core/vertical/YLinks.h"

#include <string>

// The probe serial number the channel board reports for an analog channel ("" without).
std::string probe_serial_of(int ch);
// The calibrated offset (volts at the tip) of the channel's probe; 0 while a probe
// calibration runs or when the probe is not listed.
double probe_calibration_offset(int ch);
double drift_calibration_temperature();
double drift_board_temperature();
bool probe_calibration_switched_on(int ch);
double drift_coefficient_of(int ch);
bool drift_compensation_ready();
// Whether a calibration procedure runs, and whether it is the factory phase calibration: the
// baseline leaves the drift correction out meanwhile.
bool calibration_in_progress();
bool factory_phase_calibration_in_progress();
// A trigger or vertical change queued commands while new data waits: the acquisition re-arms.
void acquisition_update_status();

template <class Base = YLinks>
class WithCoreYLinks : public Base {
public:
    bool probe_state(int ch) override { return probe_calibration_switched_on(ch); }
    double probe_offset(int ch) override { return probe_calibration_offset(ch); }
    bool drift_ready() override { return drift_compensation_ready(); }
    double drift_coefficient(int ch) override { return drift_coefficient_of(ch); }
    double cal_temperature() override { return drift_calibration_temperature(); }
    double board_temperature() override { return drift_board_temperature(); }
    bool calibration_running() override { return calibration_in_progress(); }
    bool factory_phase_calibrating() override { return factory_phase_calibration_in_progress(); }
    void update_acquire_status() override { acquisition_update_status(); }
    void set_acq_mode(int mode, bool notify) override {
        if (AcquireControl* a = get_acquire_controller())
            a->set_acq_mode(mode, notify);
    }
    int get_acq_depth() override {
        AcquireControl* a = get_acquire_controller();
        return a ? static_cast<int>(a->get_acq_depth()) : 0;
    }
    void set_acq_depth(int depth, bool notify) override {
        if (AcquireControl* a = get_acquire_controller())
            a->set_acq_depth(depth, notify);
    }
};
