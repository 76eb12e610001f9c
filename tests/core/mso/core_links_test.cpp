// The vertical baseline's answers from start-up's parts: the drift coefficients once the
// compensation has run, and the calibrated offset of the probe plugged in.
#include "core/mso/CoreYLinks.h"
#include "core/channel_board/ProbeControl.h"
#include "core/probe_calibration/kel_ch_probe_calibration_info.h"
#include "core/probe_calibration/kel_probe_calibration_gain_offset.h"
#include "tests/support/temp_root.h"
#include "core/mso/temperature_drift_compensation.h"

#include <gtest/gtest.h>

namespace {

TEST(CoreYLinks, ProbeOffsetOfTheListedProbeOnlyWhileSwitchedOnAndNotCalibrating) {
    osc::test::TempRoot root;
    // Without a channel board the probe reports an empty serial number, a key like any other.
    root.write("/home/probe_cal/ch_0.txt", "[SN:]\n[Gain:1.010000]\n[Offset:0.125000]\n[End]\n");
    kel_ch_probe_calibration_info list(0);
    WithCoreYLinks<YLinks> links;
    ProbeControl::instance().set_probe_state(0, 1, false);
    EXPECT_TRUE(links.probe_state(0));
    EXPECT_DOUBLE_EQ(links.probe_offset(0), 0.125);
    EXPECT_DOUBLE_EQ(links.probe_offset(1), 0.0);  // no list for CH2
    kel_probe_calibration_gain_offset::instance().set_busy(true);
    EXPECT_DOUBLE_EQ(links.probe_offset(0), 0.0);
    kel_probe_calibration_gain_offset::instance().set_busy(false);
    ProbeControl::instance().set_probe_state(0, 0, false);
    EXPECT_FALSE(links.probe_state(0));
}

TEST(CoreYLinks, DriftAnswersFollowTheCompensation) {
    reset_temperature_drift_compensation();
    WithCoreYLinks<YLinks> links;
    EXPECT_FALSE(links.drift_ready());
    get_temperature_drift_coefficients()[2] = -0.04;
    EXPECT_DOUBLE_EQ(links.drift_coefficient(2), -0.04);
    EXPECT_DOUBLE_EQ(links.drift_coefficient(7), kDriftDefaultCoefficient);
    reset_temperature_drift_compensation();
}

} // namespace
