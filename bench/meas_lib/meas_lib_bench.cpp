// Analysis of one source of 1,000,000 samples against one plain pass over the same samples.
#include "meas_lib.h"

#include <benchmark/benchmark.h>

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
    const std::vector<float> x = noisy_square(1000000);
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

} // namespace

BENCHMARK(BM_AnalyseOneMillionSamples)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPassOverOneMillionSamples)->Unit(benchmark::kMicrosecond);
