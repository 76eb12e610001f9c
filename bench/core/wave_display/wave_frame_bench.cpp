// One frame of the waveform area: the default window with CH1..CH4 drawn as traces (scan or
// roll display), the graticule, and the copy into the write frame of the frame ring.
#include "core/wave_display/FrameRing.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "usr_lib/wave_palette.h"
#include "core/wave_display/wave_window/wave_views.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> sine_columns(int ch) {
    std::vector<float> cols(2000);
    for (int c = 0; c < 1000; ++c) {
        const double a = 2 * M_PI * (c / 250.0 + ch * 0.25);
        const double lo = 2048 + (600 + 100 * ch) * std::sin(a);
        const double hi = 2048 + (600 + 100 * ch) * std::sin(a + 2 * M_PI / 250.0);
        cols[c] = float(std::min(lo, hi)) - 20 * ch;
        cols[1000 + c] = float(std::max(lo, hi)) - 20 * ch;
    }
    return cols;
}

void BM_ComposeFrameFourTraces(benchmark::State& state) {
    std::vector<float> data[4];
    for (int ch = 0; ch < 4; ++ch)
        data[ch] = sine_columns(ch);
    build_wave_palette(50, false, false, false);
    auto& h = wave_display_hooks().acquisition;
    h.scan_or_roll = [] { return true; };
    h.channel_open = [](int id) { return id >= 0 && id <= 3; };
    h.display_buffer = [&](int id, bool, int* n) -> const float* {
        *n = 1000;
        return id >= 0 && id <= 3 ? data[id].data() : nullptr;
    };
    if (!get_frame_ring())
        create_frame_ring();
    WaveWindow w(0, 0, 100, 100);
    for (int ch = 0; ch < 4; ++ch)
        w.add_source(ch);
    w.set_window_info(WaveRect{0, 0, 1000, 424});
    for (auto _ : state)
        benchmark::DoNotOptimize(wave_window_disp(false, false));
    state.SetItemsProcessed(state.iterations());
    wave_display_hooks() = WaveDisplayHooks{};
}
BENCHMARK(BM_ComposeFrameFourTraces)->Unit(benchmark::kMicrosecond);

// The same window stopped on an acquired image: the display engine's 1000 x 200 image of the
// four channels (intensity-graded bands) scaled to the window by the image step, then the
// traces and the graticule as before.
void BM_ComposeFrameFourChannelImage(benchmark::State& state) {
    std::vector<float> data[4];
    for (int ch = 0; ch < 4; ++ch)
        data[ch] = sine_columns(ch);
    std::vector<std::uint32_t> image(1000 * 200, 0);
    const std::uint32_t colours[4] = {0xF0F000, 0x00F0F0, 0xF000F0, 0x3060F0};
    for (int ch = 0; ch < 4; ++ch)
        for (int x = 0; x < 1000; ++x) {
            const int y = 100 + int((30 + 5 * ch) * std::sin(2 * M_PI * (x / 250.0 + ch * 0.25)));
            for (int dy = -2; dy <= 2; ++dy)
                image[std::size_t(y + dy) * 1000 + x] = colours[ch] >> (std::abs(dy) * 1);
        }
    build_wave_palette(50, false, false, false);
    auto& h = wave_display_hooks().acquisition;
    h.channel_open = [](int id) { return id >= 0 && id <= 3; };
    h.display_buffer = [&](int id, bool, int* n) -> const float* {
        *n = 1000;
        return id >= 0 && id <= 3 ? data[id].data() : nullptr;
    };
    h.build_image = [&](std::uint32_t* out, std::size_t cap, int width, bool, bool) {
        if (width != 1000 || cap < image.size())
            return false;
        std::copy(image.begin(), image.end(), out);
        return true;
    };
    if (!get_frame_ring())
        create_frame_ring();
    WaveWindow w(0, 0, 100, 100);
    for (int ch = 0; ch < 4; ++ch)
        w.add_source(ch);
    w.set_window_info(WaveRect{0, 0, 1000, 424});
    for (auto _ : state)
        benchmark::DoNotOptimize(wave_window_disp(false, false));
    state.SetItemsProcessed(state.iterations());
    wave_display_hooks() = WaveDisplayHooks{};
}
BENCHMARK(BM_ComposeFrameFourChannelImage)->Unit(benchmark::kMicrosecond);

} // namespace
