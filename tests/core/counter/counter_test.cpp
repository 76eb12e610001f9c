// The frequency counter on the simulated FPGA: the gate and reset registers, the
// readouts over the simulated counters (1 kHz over 200 ms: N 200, R 31,250,000), the precision,
// the totalize bits and the task period; and the links that reach it from the timebase and the
// trigger.
#include "core/counter/CounterXLinks.h"
#include "board/sim/fpga/SimBoardSignals.h"
#include "board/sim/fpga/SimCounter.h"
#include "base/TaskRegistry.h"
#include "core/trigger/TriggerLevelLinks.h"
#include "core/counter/counter_links.h"
#include "tests/core/hardware/hw_test_rig.h"
#include "core/counter/kel_counter_control.h"
#include "core/counter/kel_counter_system.h"
#include "platform/mono_clock.h"
#include "tests/support/test_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using osc::sim::RegWrite;

struct CounterRig {
    HwRig& hw = hw_rig();
    osc::sim::SimCounter counter{hw.fpga};
    TaskRegistry* tasks = create_task_registry();
};

CounterRig& rig() {
    static CounterRig* r = new CounterRig();
    return *r;
}

// The one control of the program, its cells made once.
kel_counter_control& control() {
    static bool made = [] {
        rig();
        kel_counter_control::instance().init();
        return true;
    }();
    (void)made;
    return kel_counter_control::instance();
}

std::vector<RegWrite> writes_to(std::initializer_list<std::uint16_t> regs) {
    std::vector<RegWrite> out;
    for (const RegWrite& w : rig().hw.fpga.write_log())
        if (std::find(regs.begin(), regs.end(), w.addr) != regs.end())
            out.push_back(w);
    return out;
}

class CounterTest : public ::testing::Test {
protected:
    osc::test::TestHooks fakes;
    void SetUp() override {
        kel_counter_control& c = control();
        fakes.install(counter_links().channel_on, [this](int ch) { return open_[ch]; });
        fakes.install(counter_links().trigger_source, [this] { return trigger_; });
        for (int i = 0; i < kel_counter_control::kReadouts; ++i) {
            c.set_mode(i, kel_counter_control::kFrequency, false);
            c.set_dis_switch(i, false, false);
        }
        c.set_effective_digits(5, false);
        osc::sim::SimBoardSignals s;  // 1 kHz sine on CH1, 1 kHz square on CH2, CH3 and CH4 at 0 V
        rig().counter.set_signals(s);
        kel_counter_system::instance().set_gate_time(200);
        rig().hw.fpga.clear_logs();
    }
    void TearDown() override { counter_links() = CounterLinks{}; }

    bool open_[4] = {true, true, true, true};
    int trigger_ = 0;
};

TEST_F(CounterTest, InitialisationSetsTheTwoHundredMillisecondGateAndResetsEveryCounter) {
    EXPECT_EQ(kel_counter_system::gate_code(200), 476);
    EXPECT_EQ(kel_counter_system::gate_code(1000), 2384);
    kel_counter_system::instance().init_gate(200);
    EXPECT_EQ(writes_to({254, 122}), (std::vector<RegWrite>{{254, 476}, {122, 63}, {122, 0}}));
}

TEST_F(CounterTest, TheSimulatedCounterCountsTwoHundredPeriodsOfOneKilohertzInTheGate) {
    EXPECT_EQ(rig().counter.periods(0), 200u);
    EXPECT_EQ(rig().counter.reference(0), 31250000u);
    hw_interface* hw = get_hw_interface();
    EXPECT_EQ(hw->read_counter_register(4874), 200u);
    EXPECT_EQ(hw->read_counter_register(4878), 31250000u);
    EXPECT_EQ(hw->read_counter_register(4890), 0u);  // CH3 rests at 0 V: no edges
    EXPECT_DOUBLE_EQ(kel_counter_system::instance().get_freq_value(0), 1000.0);
    EXPECT_DOUBLE_EQ(kel_counter_system::instance().get_period_value(1), 0.001);
}

TEST_F(CounterTest, FrequencyReadoutOnChannelOneReadsOneKilohertzIntoItsStatistics) {
    kel_counter_control& c = control();
    c.set_dis_switch(0, true, false);
    c.update();
    c.update();
    const CounterReadout r = c.get_readout(0);
    EXPECT_EQ(r.valid, 1);
    EXPECT_FLOAT_EQ(r.value, 1000.0f);
    EXPECT_EQ(r.statistics.count, 2);
    EXPECT_FLOAT_EQ(r.statistics.mean, 1000.0f);
}

TEST_F(CounterTest, AReadoutOnAClosedChannelOrWithoutEdgesIsInvalidAndFeedsNothing) {
    kel_counter_control& c = control();
    open_[1] = false;
    c.set_dis_switch(1, true, false);
    c.set_mode(2, kel_counter_control::kPeriod, false);
    c.set_dis_switch(2, true, false);  // CH3: N = 0
    c.update();
    EXPECT_EQ(c.get_readout(1).valid, 0);
    EXPECT_EQ(c.get_readout(2).valid, 0);
    EXPECT_EQ(c.get_readout(2).statistics.count, 0);
    EXPECT_EQ(kel_counter_system::instance().get_period_value(2), 0.0);
}

TEST_F(CounterTest, ThreeEffectiveDigitsQuantiseFrequencyWithTwoDecimalsAndTotalizeKeepsSix) {
    kel_counter_control& c = control();
    c.set_mode(3, kel_counter_control::kTotalize, false);
    c.set_effective_digits(3, false);
    EXPECT_EQ(c.get_readout(0).statistics.digits, 2);
    EXPECT_EQ(c.get_readout(0).statistics.digits2, 3);
    EXPECT_EQ(c.get_readout(3).statistics.digits, 6);
    EXPECT_EQ(c.get_readout(3).statistics.digits2, 7);
}

TEST_F(CounterTest, RefreshTimeSetsTheTaskPeriodClampedToItsRange) {
    kel_counter_control& c = control();
    TaskRegistry* t = TaskRegistry::instance();
    EXPECT_EQ(t->task_interval(&c, &kel_counter_control::update), 500000u);
    c.set_refresh_time(false, 0.2);
    EXPECT_EQ(t->task_interval(&c, &kel_counter_control::update), 200000u);
    c.set_refresh_time(false, 0.05);
    EXPECT_DOUBLE_EQ(c.get_refresh_time(), 0.2);
    EXPECT_EQ(t->task_interval(&c, &kel_counter_control::update), 200000u);
    c.set_refresh_time(false, 30);
    EXPECT_EQ(t->task_interval(&c, &kel_counter_control::update), 10000000u);
    c.set_refresh_time(false, 0.5);
}

TEST_F(CounterTest, TriggerReadoutOnChannelTwoInTotalizeSharesBitOneWithReadoutOne) {
    kel_counter_control& c = control();
    trigger_ = 1;
    c.set_mode(1, kel_counter_control::kTotalize, false);
    c.set_dis_switch(1, true, false);
    c.set_mode(4, kel_counter_control::kTotalize, false);
    c.set_dis_switch(4, true, false);
    EXPECT_EQ(c.add_enable_mask(), 0b10);
    EXPECT_EQ(rig().hw.fpga.peek(1278), 0b10);
    rig().hw.fpga.clear_logs();
    c.reset_readout(4);
    EXPECT_EQ(writes_to({1276}), (std::vector<RegWrite>{{1276, 2}, {1276, 0}}));
    rig().hw.fpga.clear_logs();
    c.reset_readout(1);
    EXPECT_EQ(writes_to({1276}), (std::vector<RegWrite>{{1276, 2}, {1276, 0}}));
}

TEST_F(CounterTest, ResettingEitherSharedReadoutClearsBothStatistics) {
    osc::ScopedFakeClock clock;
    kel_counter_control& c = control();
    trigger_ = 1;
    c.set_mode(1, kel_counter_control::kTotalize, false);
    c.set_dis_switch(1, true, false);
    c.set_mode(4, kel_counter_control::kTotalize, false);
    c.set_dis_switch(4, true, false);
    (*clock).advance_ms(1000);
    c.update();
    EXPECT_EQ(c.get_readout(1).statistics.count, 1);
    EXPECT_EQ(c.get_readout(4).statistics.count, 1);
    EXPECT_NEAR(c.get_readout(1).value, 1000.0f, 1.0f);  // 1 kHz for 1 s
    c.reset_readout(1);
    EXPECT_EQ(c.get_readout(1).statistics.count, 0);
    EXPECT_EQ(c.get_readout(4).statistics.count, 0);
    EXPECT_EQ(kel_counter_system::instance().get_totalize_value(1), 0u);
}

TEST_F(CounterTest, TriggerReadoutOnTheAcLineInTotalizeSetsNoBitAndReadsNothing) {
    kel_counter_control& c = control();
    trigger_ = 22;
    c.set_mode(4, kel_counter_control::kTotalize, false);
    c.set_dis_switch(4, true, false);
    EXPECT_EQ(c.add_enable_mask(), 0);
    EXPECT_EQ(kel_counter_system::counter_bit(22), -1);
    EXPECT_EQ(kel_counter_system::instance().get_totalize_value(22), 0u);
    c.update();
    EXPECT_EQ(c.get_readout(4).valid, 0);
}

TEST_F(CounterTest, TotalsAreFortyEightBitsLowWordFirst) {
    osc::ScopedFakeClock clock;
    kel_counter_system& s = kel_counter_system::instance();
    s.clear_totalize(0);
    s.set_totalize_enable(1);
    (*clock).advance_ms(2500);
    EXPECT_EQ(s.get_totalize_value(0), 2500u);
    EXPECT_EQ(rig().hw.fpga.read(5376), 2500u);
    EXPECT_EQ(rig().hw.fpga.read(5380), 0u);
    s.set_totalize_enable(0);
}

TEST_F(CounterTest, ARefusedTileLeavesTheReadoutOff) {
    kel_counter_control& c = control();
    bool switched_meas_on = false;
    fakes.install(counter_links().meas_on, [] { return false; });
    fakes.install(counter_links().switch_meas_on, [&] { switched_meas_on = true; });
    fakes.install(counter_links().reserve_tiles, [](int, bool) { return false; });
    c.set_dis_switch(0, true, true);
    EXPECT_TRUE(switched_meas_on);
    EXPECT_EQ(c.get_dis_switch(0), 0);
    EXPECT_EQ(c.get_counter_open_num(), 0);
}

TEST_F(CounterTest, DisplayCountWrapsAfter65535) {
    kel_counter_control& c = control();
    c.set_disp_count(65535, false);
    c.update();
    EXPECT_EQ(c.get_disp_count(), 0);
}

TEST_F(CounterTest, ATimebaseResetSetsTheOneSecondGateAndRestartsTheCounters) {
    WithCounterXLinks<XLinks> x;
    x.counter_set_gate_time(1000);
    EXPECT_EQ(writes_to({254, 122}), (std::vector<RegWrite>{{254, 2384}, {122, 63}, {122, 0}}));
}

TEST_F(CounterTest, ADigitalTriggerSourceBecomesTheDigitalCountersInput) {
    TriggerLevelLinks l = trigger_core_links();
    ASSERT_TRUE(l.counter_set_digital_source);
    ASSERT_TRUE(l.counter_clear);
    l.counter_set_digital_source(7);  // D3
    l.counter_clear(7);
    EXPECT_EQ(writes_to({554, 1276}), (std::vector<RegWrite>{{554, 3}, {1276, 16}, {1276, 0}}));
}

} // namespace
