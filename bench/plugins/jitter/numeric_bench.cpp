// Costs of the numeric kernels on the sizes the jitter stages hand them.
#include "plugins/jitter/RadixFft.h"
#include "plugins/jitter/SpectrumEstimate.h"
#include "plugins/jitter/StatisticalAnalyzer.h"
#include "plugins/jitter/cubicspline/CubicSpline.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace osc::jitter;

void BM_ForwardFft(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> u(-1, 1);
    ComplexList x(n);
    for (auto& v : x) {
        v = {u(rng), u(rng)};
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ForwardFft(x));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ForwardFft)->RangeMultiplier(4)->Range(256, 1 << 16)->Complexity(benchmark::oNLogN);

void BM_EstimateSpectrumHann(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        x[i] = std::sin(0.01 * i);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(EstimateSpectrum(x, WindowHann, FormAmplitude, n, 0, 0, 0));
    }
}
BENCHMARK(BM_EstimateSpectrumHann)->Arg(10000)->Arg(100000);

void BM_SplineEvaluate(benchmark::State& state) {
    std::vector<float> x(64), y(64), xs(4096);
    for (int i = 0; i < 64; ++i) {
        x[i] = static_cast<float>(i);
        y[i] = std::sin(0.3f * static_cast<float>(i));
    }
    for (int i = 0; i < 4096; ++i) {
        xs[i] = static_cast<float>(i) * 63.0f / 4096.0f;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CubicSpline::Interpolate(x, y, xs, false, nan, nan));
    }
}
BENCHMARK(BM_SplineEvaluate);

void BM_QInverse(benchmark::State& state) {
    double p = 1e-12;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StatisticalAnalyzer::QInverse(p, 1e-15));
        p = p < 0.4 ? p * 3 : 1e-12;
    }
}
BENCHMARK(BM_QInverse);

} // namespace
