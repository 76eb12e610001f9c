// The FFT layer against a bare FFTW execution of the same kind of plan (estimated, out of
// place, aligned arrays). The layer adds a configuration look-up and an alignment test.
#include "thirdpart/fft/ne10_fft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>

namespace {

void fill(float* x, int n) {
    for (int i = 0; i < n; ++i)
        x[i] = 2048.0f + 900.0f * std::sin(0.001f * float(i)) + float(i % 7);
}

void BM_FftLayer(benchmark::State& state) {
    const int n = int(state.range(0));
    float* in = fftwf_alloc_real(size_t(n));
    auto* out = reinterpret_cast<ne10_fft_cpx_float32_t*>(fftwf_alloc_complex(size_t(n) / 2 + 1));
    fill(in, n);
    for (auto _ : state) {
        ne10_fft_r2c_cfg_float32_t cfg = ne10_fft_alloc_r2c_float32(n);
        ne10_fft_r2c_1d_float32(out, in, cfg);
        ne10_fft_destroy_r2c_float32(cfg);
        benchmark::DoNotOptimize(out[1].r);
    }
    fftwf_free(in);
    fftwf_free(out);
}

void BM_BareFftw(benchmark::State& state) {
    const int n = int(state.range(0));
    float* in = fftwf_alloc_real(size_t(n));
    fftwf_complex* out = fftwf_alloc_complex(size_t(n) / 2 + 1);
    fill(in, n);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    for (auto _ : state) {
        fftwf_execute_dft_r2c(plan, in, out);
        benchmark::DoNotOptimize(out[1][0]);
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

} // namespace

BENCHMARK(BM_FftLayer)->Arg(8192)->Arg(1048576);
BENCHMARK(BM_BareFftw)->Arg(8192)->Arg(1048576);
