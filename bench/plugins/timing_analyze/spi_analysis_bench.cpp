// One SPI capture and one SPI pass on four lines of 20,000,000 samples each (the analysis's
// largest record): a 1 MHz bus sampled every 4 ns with 40 ns edges, frames of 8-bit words.
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::int64_t kDepth = 20000000;
constexpr int kBitSamples = 250, kEdgeSamples = 10;

// Codes of a line toggling every `half` samples with linear edges, 0 V at code 1298 and 3.3 V
// at code 2948 (1 V per division).
std::vector<std::uint16_t> line(int half, int phase) {
    std::vector<std::uint16_t> s(static_cast<std::size_t>(kDepth));
    for (std::int64_t i = 0; i < kDepth; ++i) {
        const std::int64_t k = (i + phase) % (2 * half);
        double v = k < half ? 1.0 : 0.0;
        if (k < kEdgeSamples)
            v = static_cast<double>(k) / kEdgeSamples;
        else if (k >= half && k < half + kEdgeSamples)
            v = 1.0 - static_cast<double>(k - half) / kEdgeSamples;
        s[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(1298 + v * 1650);
    }
    return s;
}

struct Bus {
    std::vector<std::uint16_t> lines[4] = {line(kBitSamples / 2, 0), line(kBitSamples * 12, 37),
                                           line(kBitSamples, 11), line(kBitSamples * 2, 53)};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> frames;
    Bus() {
        for (std::uint32_t f = 0; f + 8 * kBitSamples < kDepth; f += 24 * kBitSamples)
            frames.emplace_back(f, f + 8 * kBitSamples);
    }
};

Bus& bus() {
    static Bus* b = new Bus();
    return *b;
}

void install_links() {
    SpiAnalyzerLinks l;
    l.sample_time_ps = [] { return 4000.0; };
    l.depth = [] { return kDepth; };
    l.vertical = [](int, double* scale, std::int16_t* pos) {
        *scale = 1.0;
        *pos = -750;
    };
    l.probe = [](int) { return 1.0f; };
    l.active = [](int) { return true; };
    l.unit = [](int) { return std::uint8_t{0}; };
    l.read = [](int ch, int count, std::int64_t first, std::uint16_t* dst) {
        std::memcpy(dst, bus().lines[ch].data() + first, static_cast<std::size_t>(count) * 2);
        return count;
    };
    l.meas_load = [](int) { return false; };
    l.meas_item = [](int, int, float*) { return false; };
    l.analyze_running = [] { return true; };
    l.decode_records = [](int) { return bus().frames; };
    spi_analyzer_links() = l;
}

SPI_Analyzer& analyzer() {
    SPI_Analyzer& a = *SPI_Analyzer::instance();
    a.set_sck_src(0, true);
    a.set_cs_src(1, true);
    a.set_sdi_src(2, true);
    a.set_sdo_src(3, true);
    a.set_sdo_dis_switch(ANALYZE_ON, true);
    return a;
}

void BM_SpiCapture(benchmark::State& state) {
    bus();
    install_links();
    SPI_Analyzer& a = analyzer();
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.GetTraceData());
        a.collect_frames();
    }
    state.SetItemsProcessed(state.iterations() * kDepth * 4);
}
BENCHMARK(BM_SpiCapture)->Unit(benchmark::kMillisecond);

void BM_SpiPass(benchmark::State& state) {
    bus();
    install_links();
    SPI_Analyzer& a = analyzer();
    a.GetTraceData();
    a.collect_frames();
    for (auto _ : state)
        benchmark::DoNotOptimize(a.run_analysis());
    state.SetItemsProcessed(state.iterations() * kDepth * 4);
}
BENCHMARK(BM_SpiPass)->Unit(benchmark::kMillisecond);

} // namespace

