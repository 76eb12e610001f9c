// Analysis of one source of 1,000,000 samples against one plain pass over the same samples, on
// the three kinds of record the program feeds the library: a noisy two-level square and a noisy
// sine of whole ADC codes (normal acquisition), and the same sine with fractional samples (the
// averaged and high-resolution modes).
#include "meas_lib/meas_lib.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<float> noisy_square(size_t n) {
    std::vector<float> x(n);
    uint32_t r = 12345;
    for (size_t i = 0; i < n; ++i) {
        r = r * 1664525u + 1013904223u;
        x[i] = ((i / 500) % 2 ? 3000.0f : 1000.0f) + float(int(r >> 28) - 8);
    }
    return x;
}

// 20 periods of a sine of 1000 codes about code 2048, with the square's noise; `whole` rounds
// each sample to its code.
std::vector<float> noisy_sine(size_t n, bool whole) {
    std::vector<float> x(n);
    uint32_t r = 12345;
    const double w = 2.0 * 3.14159265358979 * 20.0 / double(n);
    for (size_t i = 0; i < n; ++i) {
        r = r * 1664525u + 1013904223u;
        const double v = 2048.0 + 1000.0 * std::sin(w * double(i)) + double(int(r >> 28) - 8) +
                         (whole ? 0.0 : double(r & 0xFFFF) / 65536.0);
        x[i] = float(whole ? std::floor(v) : v);
    }
    return x;
}

enum Signal { kSquare, kSineCodes, kSineFractions };

std::vector<float> signal(int kind, size_t n) {
    return kind == kSquare ? noisy_square(n) : noisy_sine(n, kind == kSineCodes);
}

struct Library {
    Library() {
        ctx = meas_context_create();
        meas_context_select(ctx);
        std::vector<meas_thresh_cfg> th(24, meas_thresh_cfg{15, 0, 90.0, 50.0, 10.0});
        meas_common_resources res{24, 4096, th.data(), 0, 0.001, 0, 0};
        common_resources_init(&res);
    }
    ~Library() {
        meas_context_select(nullptr);
        meas_context_destroy(ctx);
    }
    MeasContext* ctx;
};

void BM_AnalyseOneMillionSamples(benchmark::State& state) {
    Library lib;
    const std::vector<float> x = signal(int(state.range(0)), 1000000);
    meas_source_info in{};
    in.data = x.data();
    in.end = uint32_t(x.size());
    in.dt = 1e-9;
    in.scale = 0.01;
    in.zero = 2048.0f;
    for (auto _ : state) {
        meas_reset_source(0);
        meas_set_source(0, &in);
        benchmark::DoNotOptimize(meas_statistics(0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(x.size()));
}

void BM_PlainPassOverOneMillionSamples(benchmark::State& state) {
    const std::vector<float> x = noisy_square(1000000);
    for (auto _ : state) {
        double s = 0.0;
        for (float v : x)
            s += v;
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(x.size()));
}

// Four 25,000-point sources as the driver measures them: reset, describe, analyse, then
// every library type (two-source types against the next source).
std::vector<std::vector<float>> four_sources() {
    std::vector<std::vector<float>> recs;
    for (int s = 0; s < 4; ++s) {
        std::vector<float> x = noisy_square(25000);
        std::rotate(x.begin(), x.begin() + 37 * s, x.end());
        recs.push_back(std::move(x));
    }
    return recs;
}

void describe(uint8_t s, const std::vector<float>& x) {
    meas_source_info in{};
    in.data = x.data();
    in.end = uint32_t(x.size());
    in.ref_pos = uint32_t(x.size() / 2);
    in.dt = 1e-9;
    in.scale = 0.01;
    in.zero = 2048.0f;
    meas_set_source(s, &in);
}

void BM_FullCycleFourSources(benchmark::State& state) {
    Library lib;
    const auto recs = four_sources();
    float v;
    for (auto _ : state) {
        for (uint8_t s = 0; s < 24; ++s)
            meas_reset_source(s);
        for (uint8_t s = 0; s < 4; ++s) {
            describe(s, recs[s]);
            meas_statistics(s);
        }
        for (uint8_t s = 0; s < 4; ++s)
            for (int type = 0; type < MEAS_TYPE_COUNT; ++type)
                benchmark::DoNotOptimize(meas_calc_item(s, uint8_t((s + 1) % 4), type, &v));
    }
}

void BM_TwoSourceType(benchmark::State& state) {
    Library lib;
    const auto recs = four_sources();
    for (uint8_t s = 0; s < 2; ++s) {
        describe(s, recs[s]);
        meas_statistics(s);
    }
    const int type = int(state.range(0));
    float v;
    for (auto _ : state)
        benchmark::DoNotOptimize(meas_calc_item(0, 1, type, &v));
}

} // namespace

BENCHMARK(BM_FullCycleFourSources)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoSourceType)->Arg(43)->Arg(46)->Arg(56);
// Arg: 0 square, 1 sine of whole codes, 2 sine with fractional samples.
BENCHMARK(BM_AnalyseOneMillionSamples)->Arg(kSquare)->Arg(kSineCodes)->Arg(kSineFractions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPassOverOneMillionSamples)->Unit(benchmark::kMicrosecond);
