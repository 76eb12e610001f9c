// The calibration output as a channel's test signal: its level follows the selection
// register, through a probe that may read high, and the board's own signal comes back.
#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/adc/SimAdcBridge.h"
#include "board/sim/adc/SimAdcCodeModel.h"
#include "board/sim/fpga/SimCalibrationOutput.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/sim/fpga/SimReadPath.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

using namespace osc::sim;

namespace {

struct Bench {
    osc::test::TempRoot root;
    SimFrontEnd fe;
    SimFpga fpga;
    SimReadPath rp{fpga};
    SimAdcBridge adc{fpga};
    SimAdcCodeModel codes{fe};
    SimAcquisition acq{fpga, rp, adc, codes};
    SimCalibrationOutput out{fpga, acq};
};

TEST(SimCalibrationOutput, LevelFollowsTheSelectionThroughTheProbe) {
    Bench b;
    const SignalSpec own = b.acq.signals().channel(0);
    b.out.connect(0, true, 1.02);
    struct Row {
        std::uint16_t reg;
        bool dc;
        double volts;
    };
    const Row rows[] = {{6, true, 0.0}, {5, true, 3.06}, {0x0205, true, 3.06}, {2, false, 0.0}, {6, true, 0.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.reg);
        b.fpga.write(SimCalibrationOutput::kRegSelect, r.reg);
        b.fpga.step();  // the tick takes the selection over
        const SignalSpec s = b.acq.signals().channel(0);
        if (r.dc) {
            EXPECT_EQ(s.kind, SignalKind::dc);
            EXPECT_DOUBLE_EQ(s.offset_v, r.volts);
            EXPECT_DOUBLE_EQ(s.amplitude_v, 0.0);
        } else {
            EXPECT_EQ(s.kind, own.kind);
            EXPECT_DOUBLE_EQ(s.amplitude_v, own.amplitude_v);
        }
        EXPECT_EQ(b.acq.signals().channel(1).kind, SignalKind::square);  // not hung on the output
    }
    b.out.connect(0, false);
    EXPECT_EQ(b.acq.signals().channel(0).kind, own.kind);
}

} // namespace
