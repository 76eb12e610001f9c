// The generator looped back into a scope channel: what the program programs reaches the
// simulated generator, whose output a simulated channel acquires.
#include "tests/support/awg_rig.h"
#include "tests/support/sim_scope_bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

using awg_test::fresh;
using awg_test::rig;

namespace {

struct Shown {
    double vpp = 0, mean = 0, hz = 0;
};

// CH1's record at 1 us a point and 1 mV a code.
Shown measure(const std::vector<std::uint16_t>& rec) {
    Shown s;
    if (rec.empty())
        return s;
    std::vector<double> v(rec.size());
    std::transform(rec.begin(), rec.end(), v.begin(), [](std::uint16_t c) { return (c - 2048) / 1000.0; });
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    s.vpp = *hi - *lo;
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    const double mid = (*hi + *lo) / 2;
    std::vector<double> rising;
    for (std::size_t i = 1; i < v.size(); ++i)
        if (v[i - 1] < mid && v[i] >= mid)
            rising.push_back(static_cast<double>(i - 1) + (mid - v[i - 1]) / (v[i] - v[i - 1]));
    if (rising.size() >= 2)
        s.hz = static_cast<double>(rising.size() - 1) / ((rising.back() - rising.front()) * 1e-6);
    return s;
}

class AwgLoopBack : public ::testing::Test {
protected:
    void SetUp() override {
        fresh();
        rig().cfg->ClearCal();
        bench_.acq.set_generator_source([] { return rig().awg.output(); });
        bench_.acq.set_drain_hook([] { awg_command_queue::wait_sent(std::chrono::seconds(10)); });
        bench_.record(10000, 62, 256, 50);  // 10 ms: ten periods of 1 kHz
    }
    void TearDown() override { rig().fe.attach(); }  // the bench's front end took the nodes

    void wire_ch1_to_g1(double input_ohm) {
        osc::sim::SignalSpec g;
        g.kind = osc::sim::SignalKind::generator;
        g.generator = 0;
        g.input_ohm = input_ohm;
        bench_.signals(g);
    }
    Shown capture(int trigger_code) {
        bench_.trigger(0, trigger_code);
        bench_.pulse(780, 1, 0);
        EXPECT_TRUE(bench_.acq.complete_acquisition());
        return measure(bench_.acq.record(0));
    }

    osc::test::SimScopeBench bench_;
};

TEST_F(AwgLoopBack, TableSineShowsItsAmplitudeOffsetAndFrequency) {
    kel_awg_config& cfg = *rig().cfg;
    std::vector<std::int16_t> sine(4096);
    for (int i = 0; i < 4096; ++i)
        sine[i] = static_cast<std::int16_t>(std::lround(32767 * std::sin(2 * M_PI * i / 4096)));
    cfg.set_wave_source(0, 0);
    cfg.reg()->send_base_wave(0, ka_awg_reg::kTableBase, sine.data(), sine.size());
    cfg.set_frequency(0, 1000);
    cfg.SetAmpOffset(0, 1.0, 0.5, 1000);
    cfg.set_output_onoff(0, true);

    wire_ch1_to_g1(1e6);
    const Shown high = capture(2548);
    EXPECT_NEAR(high.vpp, 1.0, 0.02);
    EXPECT_NEAR(high.mean, 0.5, 0.02);
    EXPECT_NEAR(high.hz, 1000, 1.0);
    EXPECT_EQ(rig().awg.protocol_errors(), 0);

    wire_ch1_to_g1(50);
    const Shown fifty = capture(2298);
    EXPECT_NEAR(fifty.vpp, 0.5, 0.01) << "a 50 ohm input halves what the 50 ohm source drives";
    EXPECT_NEAR(fifty.mean, 0.25, 0.01);

    cfg.set_output_onoff(0, false);
    const Shown off = capture(2048);
    EXPECT_NEAR(off.vpp, 0.0, 0.002);
    EXPECT_NEAR(off.mean, 0.0, 0.002);
}

TEST_F(AwgLoopBack, EdgeGeneratorRampAndInversion) {
    kel_awg_config& cfg = *rig().cfg;
    cfg.set_wave_source(0, 1);
    cfg.set_frequency(0, 1000);
    cfg.reg()->SetRampParam(0, 1000, 25);
    cfg.SetAmpOffset(0, 1.0, 0.0, 1000);
    cfg.set_output_onoff(0, true);
    cfg.reg()->set_output_reverse(0, true);
    wire_ch1_to_g1(1e6);
    const Shown s = capture(2048);
    EXPECT_NEAR(s.vpp, 1.0, 0.02);
    EXPECT_NEAR(s.mean, 0.0, 0.02);
    EXPECT_NEAR(s.hz, 1000, 1.0);
    // The ramp rises over a quarter of the period and falls over the rest; inverted, the
    // trace climbs for three quarters of the time.
    const auto rec = bench_.acq.record(0);
    std::size_t climbing = 0;
    for (std::size_t i = 1; i < rec.size(); ++i)
        climbing += rec[i] > rec[i - 1];
    EXPECT_NEAR(static_cast<double>(climbing) / static_cast<double>(rec.size()), 0.75, 0.05);
}

} // namespace
