// The probe calibration of CH1 run by the program's own operations after the whole start-up,
// on the simulated board: the probe hangs on the calibration output, every forced
// acquisition is captured by the simulated engine and read through the real pipeline.
#include "core/channel_board/ChannelBoard.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/vertical/YControl.h"
#include "tests/core/mso/core_init_started.h"
#include "core/probe_calibration/kel_ch_probe_calibration_info.h"
#include "core/probe_calibration/kel_probe_calibration_gain_offset.h"
#include "platform/mono_clock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using BoardClock = osc::test::CoreInitBoardClock;
using ClockGuard = osc::test::ClockScope;

const std::string kSerial = "SN-A3B-0001";

std::string read_file(const std::string& host_path) {
    std::ifstream f(host_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

CoreInitSimRig& started_rig() { return osc::test::started_core_init_sim_rig(); }

class ProbeCalibrationSim : public ::testing::Test {
protected:
    void SetUp() override {
        rig_ = &started_rig();
        // CH1 open, the others closed, as a user calibrating CH1's probe would have it.
        YControl* y = get_y_controller();
        ASSERT_NE(y, nullptr);
        for (int ch = 0; ch < 4; ++ch)
            y->get_model(ch)->set_active(ch == 0, true);
        // A 10:1 probe: the procedure's scale then shows both references on screen.
        y->get_model(0)->set_probe(10.0f, true);
        hw_push_command(kHwCmdAll);
        hw_execute(true);
        ChannelBoard* cb = create_channel_board();  // the board that reports the probe's serial
        ASSERT_NE(cb, nullptr);
        ChannelProbeInfo probe = cb->probe_info(0);
        probe.serial_number = kSerial;
        cb->set_probe_info(0, probe);
        info_ = find_probe_calibration_info(0);
        ASSERT_NE(info_, nullptr);
        reset_list();
    }
    void reset_list() {
        info_->clear_all();
        // Another probe's entry first, then this probe's old calibration.
        ASSERT_TRUE(info_->set_entry("SN-OTHER", 0.9, 0.01));
        ASSERT_TRUE(info_->set_entry(kSerial, 1.5, 0.2));
    }
    void TearDown() override { rig_->output.connect(0, false); }

    bool calibrate() {
        BoardClock clock(*rig_);
        ClockGuard guard(&clock);
        ::testing::internal::CaptureStdout();
        const bool ok = kel_probe_calibration_gain_offset::instance().calculation_handle(0);
        out_ = ::testing::internal::GetCapturedStdout();
        return ok;
    }

    CoreInitSimRig* rig_ = nullptr;
    kel_ch_probe_calibration_info* info_ = nullptr;
    std::string out_;
};

TEST_F(ProbeCalibrationSim, StoresTheProbesGainAtTheEnd) {
    struct Case {
        double probe_gain;
        double expected;
    };
    for (const Case& c : {Case{1.0, 1.0}, Case{1.02, 1.02}}) {
        SCOPED_TRACE(c.probe_gain);
        reset_list();
        rig_->output.connect(0, true, c.probe_gain, 10.0);
        ASSERT_TRUE(calibrate()) << out_;
        const std::vector<probe_calibration_entry> e = info_->entries();
        ASSERT_EQ(e.size(), 2u);
        EXPECT_EQ(e[0].serial_number, "SN-OTHER");
        EXPECT_EQ(e[1].serial_number, kSerial);
        EXPECT_NEAR(e[1].gain, c.expected, 0.01 * c.expected);
        EXPECT_FALSE(kel_probe_calibration_gain_offset::instance().busy());
    }
}

// A 1:1 probe at the procedure's scale: the 3 V reference is far above the screen. The gain
// found must be right, or the calibration fails and keeps the old entry.
TEST_F(ProbeCalibrationSim, OneToOneProbeIsMeasuredRightOrRefused) {
    YControl* y = get_y_controller();
    y->get_model(0)->set_probe(1.0f, true);
    hw_push_command(kHwCmdAll);
    hw_execute(true);
    rig_->output.connect(0, true, 1.02, 1.0);
    const std::string file_before = read_file(info_->path());
    const bool ok = calibrate();
    const std::vector<probe_calibration_entry> e = info_->entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].serial_number, kSerial);
    if (ok) {
        EXPECT_NEAR(e[1].gain, 1.02, 0.01 * 1.02);
    } else {
        EXPECT_DOUBLE_EQ(e[1].gain, 1.5);
        EXPECT_DOUBLE_EQ(e[1].offset, 0.2);
        EXPECT_EQ(read_file(info_->path()), file_before);
        EXPECT_NE(out_.find("probe calibration: CH1 failed, the stored calibration is kept"), std::string::npos);
    }
    EXPECT_FALSE(kel_probe_calibration_gain_offset::instance().busy());
}

// A DDR read that stops after its first word leaves every round without samples: nothing is
// stored, the probe's old calibration stays where it was, and the caller hears of it.
TEST_F(ProbeCalibrationSim, EmptyRecordKeepsTheOldEntryAndFails) {
    rig_->output.connect(0, true, 1.02, 10.0);
    rig_->reads.set_stall_after(1);
    const bool ok = calibrate();
    rig_->reads.set_stall_after(0);
    EXPECT_FALSE(ok);
    EXPECT_NE(out_.find("probe calibration: CH1 failed, the stored calibration is kept"), std::string::npos);
    const std::vector<probe_calibration_entry> e = info_->entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].serial_number, kSerial);
    EXPECT_DOUBLE_EQ(e[1].gain, 1.5);
    EXPECT_DOUBLE_EQ(e[1].offset, 0.2);
    EXPECT_FALSE(kel_probe_calibration_gain_offset::instance().busy());
}

} // namespace
