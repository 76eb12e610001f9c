// The generator controller looped back into a scope channel: duty, AM, FSK and the load
// correction, measured on what the simulated channel acquires.
#include "tests/ui/10_3_inch/awg/control/awg_control_rig.h"
#include "tests/support/sim_scope_bench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <vector>

using namespace awg_control_test;

namespace {

// CH1's record at 1 us a point and 1 mV a code, in volts.
std::vector<double> volts(const std::vector<std::uint16_t>& rec) {
    std::vector<double> v(rec.size());
    std::transform(rec.begin(), rec.end(), v.begin(), [](std::uint16_t c) { return (c - 2048) / 1000.0; });
    return v;
}

class AwgControlLoopBack : public ::testing::Test {
protected:
    void SetUp() override {
        fresh();
        awg_test::rig().cfg->ClearCal();
        bench_.acq.set_generator_source([] { return awg_test::rig().awg.output(); });
        bench_.acq.set_drain_hook([] { awg_command_queue::wait_sent(std::chrono::seconds(10)); });
        bench_.record(10000, 62, 256, 50);  // 10 ms at 1 us a point
        wire(1e6);
    }
    void TearDown() override { awg_test::rig().fe.attach(); }

    void wire(double input_ohm) {
        osc::sim::SignalSpec g;
        g.kind = osc::sim::SignalKind::generator;
        g.generator = 0;
        g.input_ohm = input_ohm;
        bench_.signals(g);
    }
    std::vector<double> capture() {
        bench_.trigger(0, 2048);
        bench_.pulse(780, 1, 0);
        EXPECT_TRUE(bench_.acq.complete_acquisition());
        return volts(bench_.acq.record(0));
    }

    kel_awg_set_contr& c = contr();
    osc::test::SimScopeBench bench_;
};

TEST_F(AwgControlLoopBack, SquareDutyAndLoadCorrectedAmplitude) {
    c.set_base_wave(AWG_CH_1, AWG_WAVE_SQUARE, false);
    c.set_frequency(AWG_CH_1, false, 10000);
    c.set_duty(AWG_CH_1, false, 30);
    c.set_amplitude(AWG_CH_1, false, 1.0);
    c.set_output_switch(AWG_CH_1, AWG_OUTPUT_ON, false);
    const std::vector<double> v = capture();
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    const double mid = (*lo + *hi) / 2;
    const double high_share = static_cast<double>(std::count_if(v.begin(), v.end(), [mid](double x) { return x > mid; })) /
                              static_cast<double>(v.size());
    EXPECT_NEAR(high_share * 100, 30, 1);
    EXPECT_NEAR(*hi - *lo, 1.0, 0.03);

    // Set for a 50 ohm load and looped into a 50 ohm input: the load sees what was set.
    c.set_base_wave(AWG_CH_1, AWG_WAVE_SINE, false);
    c.set_frequency(AWG_CH_1, false, 1000);
    c.set_load(AWG_CH_1, 50, false);
    c.set_amplitude(AWG_CH_1, false, 1.0);
    wire(50);
    const std::vector<double> s = capture();
    const auto [slo, shi] = std::minmax_element(s.begin(), s.end());
    EXPECT_NEAR(*shi - *slo, 1.0, 0.03);
}

TEST_F(AwgControlLoopBack, FullAmplitudeModulationSpansZeroToFull) {
    c.set_frequency(AWG_CH_1, false, 5000);
    c.set_amplitude(AWG_CH_1, false, 1.0);
    c.set_work_mode(AWG_CH_1, AWG_MODE_AM, false);
    c.set_mod_freq(AWG_CH_1, false, 100);
    c.set_mod_depth(AWG_CH_1, false, 100);
    c.set_output_switch(AWG_CH_1, AWG_OUTPUT_ON, false);
    const std::vector<double> v = capture();
    // The envelope over each carrier period (200 points): one modulating period in 10 ms.
    double smallest = 1e9, largest = 0;
    for (std::size_t at = 0; at + 200 <= v.size(); at += 200) {
        const auto [lo, hi] = std::minmax_element(v.begin() + static_cast<long>(at), v.begin() + static_cast<long>(at + 200));
        smallest = std::min(smallest, *hi - *lo);
        largest = std::max(largest, *hi - *lo);
    }
    EXPECT_LT(smallest, 0.05);
    EXPECT_NEAR(largest, 1.0, 0.05);
}

TEST_F(AwgControlLoopBack, FrequencyShiftKeyingAlternatesBetweenBothFrequencies) {
    c.set_frequency(AWG_CH_1, false, 1000);
    c.set_amplitude(AWG_CH_1, false, 1.0);
    c.set_work_mode(AWG_CH_1, AWG_MODE_FSK, false);
    c.set_freq_jump(AWG_CH_1, false, 3000);
    c.set_mod_freq(AWG_CH_1, false, 100);  // 5 ms at each frequency
    c.set_output_switch(AWG_CH_1, AWG_OUTPUT_ON, false);
    const std::vector<double> v = capture();
    std::vector<double> rising;
    for (std::size_t i = 1; i < v.size(); ++i)
        if (v[i - 1] < 0 && v[i] >= 0)
            rising.push_back(static_cast<double>(i));
    ASSERT_GT(rising.size(), 4u);
    int at_1k = 0, at_3k = 0, other = 0;
    for (std::size_t i = 1; i < rising.size(); ++i) {
        const double period_us = rising[i] - rising[i - 1];
        if (std::fabs(period_us - 1000) < 30)
            ++at_1k;
        else if (std::fabs(period_us - 333.3) < 15)
            ++at_3k;
        else
            ++other;  // a period across a hop
    }
    EXPECT_GE(at_1k, 3);
    EXPECT_GE(at_3k, 10);
    EXPECT_LE(other, 3);
}

} // namespace
