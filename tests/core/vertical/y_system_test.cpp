#include "tests/core/hardware/hw_test_rig.h"
#include "tests/support/quiet_channel_set.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "core/vertical/YSystem.h"
#include "tests/core/vertical/y_fixture.h"

#include <vector>

namespace {

// A front end that keeps what the vertical system hands over.
struct RecordingSet : QuietChannelSet {
    struct Baseline {
        int ch;
        float bias, zero;
    };
    std::vector<Baseline> baselines;
    int updates = 0, gains = 0;

    int set_gain(int, const CHANNEL_HW_INFO*) override { return ++gains; }
    int set_vertical_offset(int ch, const CHANNEL_HW_INFO*, float bias, float zero) override {
        baselines.push_back({ch, bias, zero});
        return 1;
    }
    int update() override { return ++updates; }
};

class YSys : public YTest {
protected:
    void SetUp() override {
        hw_rig();
        YTest::SetUp();
        sys.reset(new YSystem(&set, y.get()));
    }
    float baseline_of(int ch) {
        set.baselines.clear();
        sys->adjust_channel_vertical_baseline(ch);
        return set.baselines.empty() ? -1e9f : set.baselines.back().bias;
    }
    RecordingSet set;
    std::unique_ptr<YSystem> sys;
};

} // namespace

TEST_F(YSys, BaselineInPositionUnitsAtTheProbeTip) {
    m(0)->set_scale(7, false);
    m(0)->set_offset(0.1f, false);
    EXPECT_NEAR(baseline_of(0), 250, 1e-3);
    m(0)->set_probe(10, false);
    EXPECT_NEAR(baseline_of(0), 250, 1e-3);
    m(0)->set_invert(true, false);
    EXPECT_NEAR(baseline_of(0), -250, 1e-3);
    m(0)->set_position(-300, false);
    sys->adjust_channel_vertical_baseline(0);
    EXPECT_EQ(set.baselines.back().zero, -300);
    // A probe calibration offset is taken off the baseline.
    m(0)->set_invert(false, false);
    m(0)->set_probe(1, false);
    links.probe_on = true;
    links.probe_off = 0.02;
    EXPECT_NEAR(baseline_of(0), 250 - 50, 1e-3);
}

TEST_F(YSys, DriftCorrectionOnlyWhenReadyAndTemperaturesAreSound) {
    m(0)->set_scale(12, false);
    links.ready = true;
    links.t_cal = 30;
    links.delta_board = 30 + 0.1 / 0.0215; // delta = -0.1 mV
    EXPECT_NEAR(sys->get_temperature_delta(0), -0.1, 1e-9);
    EXPECT_NEAR(baseline_of(0), -5, 1e-3);
    links.delta_board = 85;
    EXPECT_EQ(sys->get_temperature_delta(0), 0);
    links.delta_board = 40;
    links.t_cal = -100;
    EXPECT_EQ(sys->get_temperature_delta(0), 0);
    links.t_cal = 30;
    links.ready = false;
    EXPECT_NEAR(baseline_of(0), 0, 1e-6);
}

TEST_F(YSys, GainWritesTheSoftwareGround) {
    m(1)->set_coupling(2, false);
    m(1)->set_position(-3000, false);
    m(0)->set_position(2500, false);
    hw_rig().fpga.clear_logs();
    sys->adjust_vertical_gain();
    EXPECT_EQ(set.gains, 4);
    EXPECT_EQ(set.updates, 4);
    auto log = hw_rig().fpga.write_log();
    EXPECT_EQ(log, (Writes{{210, 0b0010}, {212, 4095}, {214, 0}, {1044, 2048}, {1046, 2048}}));
}

TEST_F(YSys, OpenedChannelsLeaveOutStoppedChannelsWithoutData) {
    m(0)->set_active(true, false);
    m(2)->set_active(true, false);
    links.status = 0;
    links.valid[2] = true;
    hw_rig().fpga.clear_logs();
    sys->set_opened_channel_bits(false);
    auto log = hw_rig().fpga.write_log();
    ASSERT_GE(log.size(), 1u);
    EXPECT_EQ(log[0].addr, 64);
    EXPECT_EQ(log[0].value, 0b0100);
    links.status = 1;
    hw_rig().fpga.clear_logs();
    sys->set_opened_channel_bits(false);
    EXPECT_EQ(hw_rig().fpga.write_log()[0].value, 0b0101);
}

TEST_F(YSys, CallbacksAreRegisteredUnderTheirNames) {
    sys->bind_callbacks();
    m(0)->set_active(true, false);
    HwTaskItem item;
    ASSERT_TRUE(hw_callbacks().find(kHwCbOpenedChannelBits, &item));
    hw_rig().fpga.clear_logs();
    item.run();
    ASSERT_FALSE(hw_rig().fpga.write_log().empty());
    EXPECT_EQ(hw_rig().fpga.write_log()[0].addr, 64);
    ASSERT_TRUE(hw_callbacks().find(kHwCbVerticalGain, &item));
    item.run();
    EXPECT_EQ(set.gains, 4);
    EXPECT_TRUE(hw_callbacks().find(kHwCbAdcCalibration, &item));
    for (const char* name : {kHwCbVerticalGain, kHwCbOpenedChannelBits, kHwCbAdcCalibration})
        hw_callbacks().unbind(name);
}
