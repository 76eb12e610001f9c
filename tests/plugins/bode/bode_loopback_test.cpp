// G1 looped back on the simulated board: straight into CH1 and through an RC low-pass of
// 10 kHz into CH2. Gain and phase from the two captured records match the filter's
// 20 lg|H| and arg H.
#include "tests/support/awg_rig.h"
#include "tests/plugins/bode/bode_rig.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "tests/support/sim_scope_bench.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

using namespace bode_test;

namespace {

TEST(BodeLoopBack, LowPassGainAndPhaseAtEachFrequency) {
    bode_control& b = bode();
    fresh();
    awg_test::fresh();
    kel_awg_set_contr* g = kel_awg_set_contr::instance() ? kel_awg_set_contr::instance() : kel_awg_set_contr::create();
    ASSERT_NE(g, nullptr);
    osc::test::SimScopeBench bench;
    bench.acq.set_generator_source([] { return awg_test::rig().awg.output(); });
    bench.acq.set_drain_hook([] { awg_command_queue::wait_sent(std::chrono::seconds(10)); });
    bench.record(70000, 62, 256, 50);  // 70 ms at 1 us a point
    osc::sim::SignalSpec direct, filtered;
    direct.kind = filtered.kind = osc::sim::SignalKind::generator;
    filtered.dut = osc::sim::DutFilter::lowpass;
    filtered.dut_fc_hz = 10000;
    bench.signals(direct, filtered);

    g->set_base_wave(AWG_CH_1, AWG_WAVE_SINE, false);
    g->set_amplitude(AWG_CH_1, false, 1.0);
    g->set_output_switch(AWG_CH_1, AWG_OUTPUT_ON, false);
    const double dt = 1e-6;
    for (double f : {1000.0, 3000.0, 10000.0, 30000.0}) {
        SCOPED_TRACE(f);
        g->set_frequency(AWG_CH_1, false, f);
        bench.trigger(0, 2048);
        bench.pulse(780, 1, 0);
        ASSERT_TRUE(bench.acq.complete_acquisition());
        std::vector<float> in, out;
        for (std::uint16_t c : bench.acq.record(0))
            in.push_back(c);
        for (std::uint16_t c : bench.acq.record(1))
            out.push_back(c);
        ASSERT_GE(in.size(), static_cast<std::size_t>(bode_control::kFftSize));
        float a_in = 0, a_out = 0, p_in = 0, p_out = 0;
        ASSERT_TRUE(b.calc_phase(in.data(), static_cast<int>(in.size()), dt, f, &a_in, &p_in));
        ASSERT_TRUE(b.calc_phase(out.data(), static_cast<int>(out.size()), dt, f, &a_out, &p_out));
        const double x = f / 10000;
        EXPECT_NEAR(b.calc_gain(0, 1, a_in, a_out), 20 * std::log10(1 / std::sqrt(1 + x * x)), 0.2);
        EXPECT_NEAR(bode_control::phase_difference(p_in, p_out), -std::atan(x) * 180 / M_PI, 2.0);
    }
    g->set_output_switch(AWG_CH_1, AWG_OUTPUT_OFF, false);
}

} // namespace
