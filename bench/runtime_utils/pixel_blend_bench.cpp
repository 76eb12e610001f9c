// Pixel blends: the renderer's constant-opacity row blend over 1024-pixel rows (in place, as
// the renderer calls it) and the 24-bit composition of a full screen for remote dumps.
// Rates are reported as pixels per second (Mpixel/s in the counters).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "runtime_utils/pixel_blend.h"

namespace {

std::vector<uint8_t> random_bytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = (uint8_t)rng();
    return v;
}

void BM_blend_const_alpha_row(benchmark::State& state) {
    const uint32_t n = 1024;
    const int form = (int)state.range(0);
    auto dst = random_bytes(n * 4, 1), img = random_bytes(n * 4, 2);
    std::vector<uint8_t> packed(n * 3);
    for (auto _ : state) {
        if (form == BLEND_OUT_32)
            blend_const_alpha(dst.data(), img.data(), dst.data(), n, 128, BLEND_OUT_32);
        else
            blend_const_alpha(dst.data(), img.data(), packed.data(), n, 128, BLEND_OUT_24);
        benchmark::DoNotOptimize(dst.data());
        benchmark::DoNotOptimize(packed.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] = benchmark::Counter((double)n * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_blend_const_alpha_row)->Arg(BLEND_OUT_32)->Arg(BLEND_OUT_24);

void BM_compose_frame24_screen(benchmark::State& state) {
    const int W = 1024, H = 600;
    auto upper = random_bytes((size_t)W * H * 4, 3), lower = random_bytes((size_t)1000 * 424 * 4, 4);
    std::vector<uint8_t> out((size_t)W * H * 3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(compose_frame24(lower.data(), 10, 80, 1000, 424, upper.data(), out.data(), W, H));
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter((double)W * H * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_compose_frame24_screen)->Unit(benchmark::kMillisecond);

} // namespace
