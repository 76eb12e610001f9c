// One record through an FFT engine: hand-over (windowing), the worker's transform and
// magnitudes, with the acquisition thread waiting for the worker; compare with the bare layer's
// transform of the same length (fft_layer_bench). The record is copied into the engine each
// time, as the acquisition read does. Then one render of the magnitudes into the traces.
#include "plugins/math/FftEngineLinks.h"
#include "plugins/math/MathFFT.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct RunningLinks : FftEngineLinks {
    bool acquisition_running() override { return true; }
    int position(int) override { return 0; }
    int coupling(int) override { return 0; }
    double scale_per_div(int) override { return 1.0; }
};

int index_of(int n) {
    int k = 0;
    while ((8192 << k) < n)
        ++k;
    return k;
}

void BM_EngineTransform(benchmark::State& state) {
    RunningLinks links;
    set_fft_engine_links(&links);
    {
        MathFFT e(12);
        e.set_onoff(1);
        e.update_buffers();
        e.set_points(0, index_of(int(state.range(0))));
        const int n = e.get_n();
        std::vector<float> rec(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            rec[std::size_t(i)] = 2048.0f + 900.0f * std::sin(0.001f * float(i)) + float(i % 7);
        float* buf = e.get_sample_buffer(false);
        for (auto _ : state) {
            std::memcpy(buf, rec.data(), rec.size() * sizeof(float));
            e.mark_new_record();
            e.calculate_fft(12, nullptr);
            e.wait_transform(60000);
            benchmark::DoNotOptimize(buf[1]);
        }
    }
    set_fft_engine_links(nullptr);
}

void BM_EngineRender(benchmark::State& state) {
    RunningLinks links;
    set_fft_engine_links(&links);
    {
        MathFFT e(12);
        e.set_onoff(1);
        e.update_buffers();
        e.set_unit(0);
        e.set_maxhold(1);
        e.set_minhold(2);
        e.set_average(4);
        e.set_sample_rate(8192);
        e.set_start(0);
        e.set_end(double(state.range(0)));  // bins in the window
        float* buf = e.get_sample_buffer(false);
        for (int k = 0; k <= 4096; ++k)
            buf[k] = 1.0f + float(k % 97);
        std::vector<float> out(MathFFT::kDispFloats);
        for (auto _ : state) {
            e.inject_result_for_test();
            e.calculate_fft(12, out.data());
            benchmark::DoNotOptimize(out[5]);
        }
    }
    set_fft_engine_links(nullptr);
}

} // namespace

BENCHMARK(BM_EngineTransform)->Arg(8192)->Arg(1048576)->UseRealTime();
BENCHMARK(BM_EngineRender)->Arg(4096)->Arg(500);
