#pragma once
// The signals the acquisition engine's tests feed the front end.
#include "board/sim/fpga/SimBoardSignals.h"

namespace osc::test {

inline osc::sim::SignalSpec sine(double hz, double vpp) {
    osc::sim::SignalSpec s;
    s.kind = osc::sim::SignalKind::sine;
    s.frequency_hz = hz;
    s.amplitude_v = vpp;
    return s;
}

// A ramp of exactly one code per ADC sample through the trigger point: 2 Vpp triangle at
// 312.5 kHz rises 2000 codes in 2000 samples.
inline osc::sim::SignalSpec ramp() {
    osc::sim::SignalSpec s;
    s.kind = osc::sim::SignalKind::triangle;
    s.frequency_hz = 312500;
    s.amplitude_v = 2.0;
    return s;
}

} // namespace osc::test
