// Speed of the image scaler on the waveform window's sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "usr_lib/draw/bilinear_scale.h"

namespace {

std::vector<std::uint32_t> image(int w, int h) {
    std::mt19937 gen(5);
    std::vector<std::uint32_t> img(static_cast<std::size_t>(w) * h);
    for (auto& p : img)
        p = gen();
    return img;
}

void run(benchmark::State& state, int sw, int sh, int dw, int dh) {
    const auto src = image(sw, sh);
    std::vector<std::uint32_t> dst(static_cast<std::size_t>(dw) * dh);
    for (auto _ : state) {
        bilinear_scale(src.data(), sw, sh, dst.data(), dw, dh, dw);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * dw * dh);
}

// The waveform image stretched to the main window's height.
void BM_Scale_1000x200_to_1000x424(benchmark::State& s) {
    run(s, 1000, 200, 1000, 424);
}
// Both dimensions change: a picture shrunk, and the waveform image stretched both ways.
void BM_Scale_TwoPass_1024x600_to_800x480(benchmark::State& s) {
    run(s, 1024, 600, 800, 480);
}
void BM_Scale_TwoPass_1000x200_to_1240x424(benchmark::State& s) {
    run(s, 1000, 200, 1240, 424);
}

} // namespace

BENCHMARK(BM_Scale_1000x200_to_1000x424);
BENCHMARK(BM_Scale_TwoPass_1024x600_to_800x480);
BENCHMARK(BM_Scale_TwoPass_1000x200_to_1240x424);
