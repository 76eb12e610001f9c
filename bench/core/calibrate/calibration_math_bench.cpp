// The costly arithmetic of the factory calibrations at their capture sizes: the per-lane
// square levels of a single-port capture (2,500,000 samples) and the eight lane fits of a
// phase measurement (625,000 points each).
#include "core/calibrate/calibration_math.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void BM_SquareLevels(benchmark::State& state) {
    const int n = 2500000;
    std::vector<std::uint16_t> s(n);
    for (int i = 0; i < n; ++i)
        s[static_cast<std::size_t>(i)] = (i / 625000) % 2 ? 3548 : 548;
    float hi[16], lo[16];
    for (auto _ : state) {
        cali_math::square_levels(8, s.data(), n, hi, lo);
        benchmark::DoNotOptimize(hi);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SquareLevels)->Unit(benchmark::kMillisecond);

void BM_SineFitEightLanes(benchmark::State& state) {
    const int N = 625000, n = 8 * N + 8;
    std::vector<std::uint16_t> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        s[static_cast<std::size_t>(i)] =
            static_cast<std::uint16_t>(std::lround(2048 + 1500 * std::sin(2 * M_PI * 3.0e8 * i / 1.25e9)));
    std::vector<float> c(N), si(N);
    cali_math::fill_sine_tables(c.data(), si.data(), N, 3.0e8, 1.25e9 / 8);
    for (auto _ : state) {
        float amp, off, ph;
        for (int k = 0; k < 8; ++k) {
            cali_math::sine_fit(s.data() + k, c.data(), si.data(), N, 8, &amp, &off, &ph);
            benchmark::DoNotOptimize(ph);
        }
    }
    state.SetItemsProcessed(state.iterations() * 8 * N);
}
BENCHMARK(BM_SineFitEightLanes)->Unit(benchmark::kMillisecond);

} // namespace
