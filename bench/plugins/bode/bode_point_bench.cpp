// One Bode point: both channels' 70,000-sample records read from the simulated FPGA, two
// 65,536-point FFTs, the gain and the phase difference.
#include "plugins/bode/bode_control.h"
#include "tests/support/sim_scope_bench.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_BodePoint(benchmark::State& state) {
    static bode_control* b = [] {
        bode_controller_init();
        return bode_control::instance();
    }();
    osc::test::SimScopeBench bench;
    bench.record(70000, 62, 256, 50);  // 70 ms at 1 us a point
    osc::sim::SignalSpec sine;
    sine.kind = osc::sim::SignalKind::sine;
    sine.frequency_hz = 10000;
    sine.amplitude_v = 1.0;
    bench.signals(sine, sine);
    bench.trigger(0, 2048);
    bench.pulse(780, 1, 0);
    bench.acq.complete_acquisition();
    std::vector<float> in(70000), out(70000);
    for (auto _ : state) {
        const std::vector<std::uint16_t> a = bench.acq.record(0), c = bench.acq.record(1);
        for (std::size_t i = 0; i < in.size() && i < a.size() && i < c.size(); ++i) {
            in[i] = a[i];
            out[i] = c[i];
        }
        float a_in = 0, a_out = 0, p_in = 0, p_out = 0;
        b->calc_phase(in.data(), 70000, 1e-6, 10000, &a_in, &p_in);
        b->calc_phase(out.data(), 70000, 1e-6, 10000, &a_out, &p_out);
        benchmark::DoNotOptimize(b->calc_gain(0, 1, a_in, a_out));
        benchmark::DoNotOptimize(bode_control::phase_difference(p_in, p_out));
    }
}
BENCHMARK(BM_BodePoint)->Unit(benchmark::kMicrosecond);

} // namespace
