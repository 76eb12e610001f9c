#include "sim/fpga/SimCalibrationOutput.h"

namespace osc::sim {

SimCalibrationOutput::SimCalibrationOutput(SimFpga& fpga, SimAcquisition& acquisition)
    : fpga_(fpga), acq_(acquisition) {
    // Only a new selection gives the output work.
    fpga_.add_timed_tick([this](SimFpga&) {
        apply();
        return SimFpga::kNothingDue;
    });
    fpga_.wake_on_write(kRegSelect);
}

bool SimCalibrationOutput::level(int selection, double* volts) {
    if (selection == kSelZero)
        *volts = 0.0;
    else if (selection == kSelThree)
        *volts = 3.0;
    else
        return false;
    return true;
}

void SimCalibrationOutput::connect(int ch, bool on, double probe_gain, double attenuation) {
    if (ch < 0 || ch > 3)
        return;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        if (on && !connected_[ch])
            own_[ch] = acq_.signals().channel(ch);
        if (!on && connected_[ch]) {
            SimBoardSignals s = acq_.signals();
            s.set_channel(ch, own_[ch]);
            acq_.set_signals(s);
        }
        connected_[ch] = on;
        gain_[ch] = probe_gain;
        attenuation_[ch] = attenuation > 0 ? attenuation : 1.0;
        applied_ = -1;
    }
    apply();
}

void SimCalibrationOutput::apply() {
    const int sel = fpga_.peek(kRegSelect) & 0xFF;
    std::lock_guard<std::mutex> lk(mtx_);
    if (sel == applied_)
        return;
    applied_ = sel;
    SimBoardSignals s = acq_.signals();
    double v = 0;
    const bool cal = level(sel, &v);
    for (int ch = 0; ch < 4; ++ch) {
        if (!connected_[ch])
            continue;
        SignalSpec spec = own_[ch];
        if (cal) {
            spec = SignalSpec{};
            spec.kind = SignalKind::dc;
            spec.offset_v = v * gain_[ch] / attenuation_[ch];
        }
        s.set_channel(ch, spec);
    }
    acq_.set_signals(s);
}

} // namespace osc::sim
