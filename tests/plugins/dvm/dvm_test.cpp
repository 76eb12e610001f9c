// The digital voltmeter on the simulated FPGA: the conversion of N, S1 and S2 to
// volts (a radicand below 0 reads 0 V, never NaN), the hold around each reading, the limit
// rules, the limit test with its beep and AUX pulses, and the AUX registers.
#include "board/sim/fpga/SimVoltmeter.h"
#include "base/TaskRegistry.h"
#include "plugins/dvm/dvm_links.h"
#include "tests/core/hardware/hw_test_rig.h"
#include "plugins/dvm/kel_dvm_control.h"
#include "plugins/dvm/kel_dvm_system.h"
#include "tests/support/test_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <functional>
#include <thread>

namespace {

using osc::sim::RegWrite;
constexpr double kPi = 3.14159265358979323846;

struct DvmRig {
    HwRig& hw = hw_rig();
    osc::sim::SimVoltmeter voltmeter{hw.fpga};
    TaskRegistry* tasks = create_task_registry();
    // The codes each channel delivers at a time (seconds).
    std::function<double(int ch, double t)> code = [](int, double) { return 2048.0; };

    DvmRig() {
        voltmeter.set_code_source([this](int ch, double t0, double dt, std::uint16_t* out, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i)
                out[i] = static_cast<std::uint16_t>(std::lround(code(ch, t0 + dt * static_cast<double>(i))));
        });
    }
};

DvmRig& rig() {
    static DvmRig* r = new DvmRig();
    return *r;
}

kel_dvm_control& control() {
    static bool made = [] {
        rig();
        kel_dvm_control::instance().init();
        return true;
    }();
    (void)made;
    return kel_dvm_control::instance();
}

std::vector<RegWrite> writes_to(std::initializer_list<std::uint16_t> regs) {
    std::vector<RegWrite> out;
    for (const RegWrite& w : rig().hw.fpga.write_log())
        if (std::find(regs.begin(), regs.end(), w.addr) != regs.end())
            out.push_back(w);
    return out;
}

// Every channel on at 1 V/div (2 mV per code), centred, probe 1x.
DvmChannelState centred(int) {
    DvmChannelState s;
    s.on = true;
    s.mv_per_div = 1000;
    s.has_position = true;
    return s;
}

class DvmTest : public ::testing::Test {
protected:
    osc::test::TestHooks fakes;
    void SetUp() override {
        kel_dvm_control& d = control();
        fakes.install(dvm_links().channel, centred);
        fakes.install(dvm_links().beep, [this](std::uint32_t hz, int ms) {
            if (hz == 6000 && ms == 100)
                ++beeps_;
        });
        rig().code = [](int, double) { return 2048.0; };
        for (int i = 0; i < kel_dvm_control::kReadouts; ++i) {
            d.set_dis_switch(i, false, false);
            d.set_mode(i, kel_dvm_system::kDc, false);
        }
        d.set_src(0, false);
        d.set_upper_limit(false, 1);
        d.set_lower_limit(false, -1);
        d.set_limit_condition(kel_dvm_control::kInRange, false);
        d.set_beep_switch(false, false);
        d.set_aux_switch(false, false);
        rig().hw.fpga.clear_logs();
    }
    void TearDown() override { dvm_links() = DvmLinks{}; }

    int beeps_ = 0;
};

TEST(DvmConvert, AConstantInputReadsZeroVoltsAcRmsEvenWhenTheRadicandRoundsBelowZero) {
    const std::uint32_t n = 4096;
    const std::uint64_t c = 2100;
    EXPECT_EQ(kel_dvm_system::convert(kel_dvm_system::kAcRms, n, c * n, c * c * n, 2.0, 2048), 0.0);
    // One code squared short: the exact radicand is negative.
    const double v = kel_dvm_system::convert(kel_dvm_system::kAcRms, n, c * n, c * c * n - 1, 2.0, 2048);
    EXPECT_FALSE(std::isnan(v));
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(kel_dvm_system::convert(kel_dvm_system::kDcAcRms, n, c * n, c * c * n, 2.0, 2100), 0.0);
    // DC: (code - z0) x k / 1000.
    EXPECT_DOUBLE_EQ(kel_dvm_system::convert(kel_dvm_system::kDc, n, c * n, c * c * n, 2.0, 2048), 0.104);
    EXPECT_EQ(kel_dvm_system::convert(7, n, c * n, c * c * n, 2.0, 2048), 0.0);
}

TEST_F(DvmTest, InitialisationWritesTheTwentyFiveMillisecondPeriod) {
    kel_dvm_system::instance().init();
    EXPECT_EQ(writes_to({1036, 1038}), (std::vector<RegWrite>{{1036, 0x9ACA}, {1038, 0x3B}}));  // 3,906,250
}

TEST_F(DvmTest, AReadingSelectsTheChannelAndHoldsItsSumsWhileTheyAreRead) {
    rig().code = [](int ch, double) { return ch == 2 ? 2148.0 : 2048.0; };
    double v = 0;
    ASSERT_TRUE(kel_dvm_system::instance().measure(2, kel_dvm_system::kDc, &v));
    EXPECT_NEAR(v, 0.2, 1e-9);  // 100 codes at 2 mV
    EXPECT_EQ(writes_to({356, 360}), (std::vector<RegWrite>{{356, 2}, {360, 1}, {360, 0}}));
}

TEST_F(DvmTest, AClosedChannelGivesNoReadingAndReleasesTheHold) {
    fakes.install(dvm_links().channel, [](int) { return DvmChannelState{}; });
    double v = 7;
    EXPECT_FALSE(kel_dvm_system::instance().measure(0, kel_dvm_system::kDc, &v));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(rig().hw.fpga.peek(360), 0);
}

TEST_F(DvmTest, ASineReadsItsAmplitudeOverRootTwoInAcRms) {
    // 400 codes peak at 2 mV per code: 0.8 V peak, 1 kHz, riding on 0.3 V.
    rig().code = [](int, double t) { return 2048.0 + 150.0 + 400.0 * std::sin(2 * kPi * 1000.0 * t); };
    kel_dvm_control& d = control();
    d.set_mode(0, kel_dvm_system::kAcRms, false);
    d.set_mode(1, kel_dvm_system::kDc, false);
    d.set_mode(2, kel_dvm_system::kDcAcRms, false);
    for (int i = 0; i < 3; ++i)
        d.set_dis_switch(i, true, false);
    d.update();
    EXPECT_NEAR(d.get_readout(0).value, 0.8 / std::sqrt(2.0), 0.002);
    EXPECT_NEAR(d.get_readout(1).value, 0.3, 0.002);
    EXPECT_NEAR(d.get_readout(2).value, std::sqrt(0.3 * 0.3 + 0.32), 0.002);
    EXPECT_EQ(d.get_readout(0).statistics.count, 1);
    EXPECT_EQ(d.get_readout(3).valid, 0);  // off
}

TEST_F(DvmTest, ConstantInputReadsZeroVoltsAcRms) {
    rig().code = [](int, double) { return 2300.0; };
    kel_dvm_control& d = control();
    d.set_mode(0, kel_dvm_system::kAcRms, false);
    d.set_dis_switch(0, true, false);
    d.update();
    const DvmReadout r = d.get_readout(0);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.value, 0.0f);
}

TEST_F(DvmTest, SwitchingToAcRmsRaisesAMinusOneVoltLowerLimitToZero) {
    kel_dvm_control& d = control();
    d.set_mode(0, kel_dvm_system::kAcRms, false);
    EXPECT_EQ(d.get_lower_limit(), 0.0);
    EXPECT_EQ(d.get_upper_limit(), 1.0);  // above 0: stays
    d.set_mode(0, kel_dvm_system::kDc, false);
    d.set_upper_limit(false, -0.5);
    d.set_lower_limit(false, -1);
    d.set_mode(0, kel_dvm_system::kDcAcRms, false);
    EXPECT_EQ(d.get_lower_limit(), 0.0);
    EXPECT_DOUBLE_EQ(d.get_upper_limit(), 0.1);
}

TEST_F(DvmTest, LimitsAreClampedAndACrossingPairIsSeparated) {
    kel_dvm_control& d = control();
    d.set_upper_limit(false, 800);
    EXPECT_EQ(d.get_upper_limit(), 500.0);
    d.set_lower_limit(false, 500);
    EXPECT_EQ(d.get_lower_limit(), 500.0);
    EXPECT_EQ(d.get_upper_limit(), 500.0);
    d.set_upper_limit(false, 2);
    EXPECT_DOUBLE_EQ(d.get_lower_limit(), 1.9);
}

TEST_F(DvmTest, LessThanComparesWithTheUpperAndGreaterThanWithTheLowerLimit) {
    kel_dvm_control& d = control();
    d.set_limit_condition(kel_dvm_control::kLessThan, false);
    EXPECT_TRUE(d.limit_hit(0.9));
    EXPECT_FALSE(d.limit_hit(1.0));
    d.set_limit_condition(kel_dvm_control::kGreaterThan, false);
    EXPECT_TRUE(d.limit_hit(-0.9));
    EXPECT_FALSE(d.limit_hit(-1.0));
    d.set_limit_condition(kel_dvm_control::kOutOfRange, false);
    EXPECT_TRUE(d.limit_hit(1.5));
    EXPECT_FALSE(d.limit_hit(0));
}

TEST_F(DvmTest, FourHitsInOneUpdatePulseTheAuxOutputFourTimesAndRequestFourBeeps) {
    kel_dvm_control& d = control();
    d.set_beep_switch(true, false);
    d.set_aux_switch(true, false);
    for (int i = 0; i < 4; ++i)
        d.set_dis_switch(i, true, false);
    rig().hw.fpga.clear_logs();
    d.update();  // 0 V everywhere: in range
    EXPECT_EQ(writes_to({882}), (std::vector<RegWrite>{{882, 0}, {882, 1}, {882, 0}, {882, 1}, {882, 0}, {882, 1},
                                                       {882, 0}, {882, 1}}));
    EXPECT_EQ(beeps_, 4);
}

TEST_F(DvmTest, NoHitNoPulse) {
    kel_dvm_control& d = control();
    d.set_aux_switch(true, false);
    d.set_dis_switch(0, true, false);
    d.set_limit_condition(kel_dvm_control::kOutOfRange, false);
    rig().hw.fpga.clear_logs();
    d.update();
    EXPECT_TRUE(writes_to({882}).empty());
}

TEST_F(DvmTest, AuxSettingsReachTheirRegistersAndAMicrosecondIs156Periods) {
    kel_dvm_control& d = control();
    d.set_aux_pulsewidth(false, 1e-6);
    EXPECT_EQ(writes_to({886, 888}), (std::vector<RegWrite>{{886, 156}, {888, 0}}));
    rig().hw.fpga.clear_logs();
    int routed = -1;
    fakes.install(dvm_links().set_aux_out_mode, [&](int mode, bool) { routed = mode; });
    fakes.install(dvm_links().pass_fail_aux_output, [] { return true; });
    d.set_aux_polarity(1, false);
    d.set_aux_switch(true, false);
    EXPECT_EQ(writes_to({890, 884}), (std::vector<RegWrite>{{890, 0}, {884, 1}, {890, 1}, {884, 1}}));
    EXPECT_EQ(routed, 2);
    d.set_aux_switch(false, false);
    EXPECT_EQ(routed, 1);  // back to the pass/fail test's output
    d.set_aux_polarity(0, false);
}

TEST_F(DvmTest, RefreshTimeSetsTheTaskPeriod) {
    kel_dvm_control& d = control();
    d.set_refresh_time(false, 0.2);
    EXPECT_EQ(TaskRegistry::instance()->task_interval(&d, &kel_dvm_control::update), 200000u);
    d.set_refresh_time(false, 0.5);
}

TEST_F(DvmTest, ReadoutsCopiedWhileTheUpdateRunsAreWhole) {
    kel_dvm_control& d = control();
    rig().code = [](int, double) { return 2148.0; };
    d.set_dis_switch(0, true, false);
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            const DvmReadout r = d.get_readout(0);
            // A copy never shows a count without its value.
            if (r.statistics.count > 0)
                EXPECT_NEAR(r.statistics.mean, 0.2f, 1e-6f);
        }
    });
    for (int i = 0; i < 200; ++i)
        d.update();
    stop = true;
    reader.join();
    EXPECT_EQ(d.get_readout(0).statistics.count, 100);  // the default window
}

} // namespace
