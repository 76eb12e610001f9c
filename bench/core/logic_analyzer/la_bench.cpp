// The per-acquisition work of the digital channels over 25,000 samples: the display words of
// the 1000 columns, and the decoding of the two parallel buses over the samples (clockless
// with the jitter filter, and clocked by D0) with the conversion into columns.
#include "core/logic_analyzer/Logic_Analyzer_System.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSamples = 25000;

std::vector<std::uint32_t> samples() {
    std::vector<std::uint32_t> s(LA_SAMPLE_WORDS, LA_NO_DATA);
    std::uint32_t lfsr = 0xACE1u;
    for (int i = 0; i < kSamples; ++i) {
        if (i % 25 == 0)
            lfsr = (lfsr >> 1) ^ (-(lfsr & 1u) & 0xB400u);
        s[static_cast<std::size_t>(i)] = (lfsr & 0xFFFE) | ((i / 10) & 1u);  // D0 a clock
    }
    return s;
}

void BM_DisplayWordsAndBusDecode(benchmark::State& state) {
    const std::vector<std::uint32_t> in = samples();
    std::vector<std::uint32_t> words(LA_DISPLAY_WORDS);
    std::vector<LaBusRecord> raw(LA_RAW_RECORDS), out(LA_DISPLAY_RECORDS);
    DATA_ZOOM_INFO d;  // 25 samples a column
    d.bValid = 1;
    d.Left = 0;
    d.Right = 1000;
    d.FromLeft = -1;
    d.FromRight = kSamples;
    d.sample = 25;
    d.insert = 1;
    DATA_ZOOM_INFO s;
    s.Left = 0;
    s.Right = kSamples;
    LaBusDecodeSettings clockless;
    clockless.first = 0;
    clockless.last = 7;
    clockless.jitter = Logic_Analyzer_System::jitter_points(true, 5, 1000);
    LaBusDecodeSettings clocked = clockless;
    clocked.first = 8;
    clocked.last = 15;
    clocked.clock = 0;
    clocked.jitter = 0;
    for (auto _ : state) {
        std::fill(words.begin(), words.end(), LA_NO_DATA);
        Logic_Analyzer_System::fill_display_words(in.data(), d, words.data());
        for (const LaBusDecodeSettings* b : {&clockless, &clocked}) {
            const int n = Logic_Analyzer_System::decode_bus(in.data(), s, *b, raw.data(), LA_RAW_RECORDS);
            Logic_Analyzer_System::raw_to_display(raw.data(), n, d, b->clock > 17, out.data(), LA_DISPLAY_RECORDS);
        }
        benchmark::DoNotOptimize(words.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_DisplayWordsAndBusDecode);

} // namespace

