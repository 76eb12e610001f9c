// One search pass over a record holding 100,000 events: the program's side (the FIFO stream
// of the whole-record read checked and numbered, then a node of all events split into its
// segments with their counts) and the simulated engine's detection over the sliced record; and
// the simulated engine's whole pass, started through its registers, over a running capture's
// record of 5 million points made as it is read.
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/fpga/SimReadPath.h"
#include "board/sim/fpga/SimRecordData.h"
#include "board/sim/fpga/SimSearchEngine.h"
#include "plugins/search/search_mark.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kEvents = 100000;
constexpr std::int64_t kPoints = 10000000;  // an event every 100 points

std::vector<std::uint8_t> stream() {
    std::vector<std::uint8_t> b(kEvents * sizeof(search_record) + 1);
    b[0] = 0x00;  // a garbage byte to resynchronise on
    for (std::uint32_t i = 0; i < kEvents; ++i) {
        search_record r{};
        std::memcpy(r.marker, "\xAA\xA5\x5A", 3);
        r.start = static_cast<std::int32_t>(i * 100);
        r.end = r.start + 10;
        r.number = i + 1;
        std::memcpy(b.data() + 1 + i * sizeof r, &r, sizeof r);
    }
    return b;
}

void BM_SearchPassProgramSide(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = stream();
    for (auto _ : state) {
        kas_search_list_t node;
        node.start = 0;
        node.end = kPoints;
        node.interval = static_cast<std::uint32_t>((kPoints + 999) / 1000);
        search_mark::parse_records(bytes.data(), bytes.size(), 0, kPoints, 0, node.events);
        search_mark::build_children(node);
        benchmark::DoNotOptimize(node.children.size());
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_SearchPassProgramSide)->Unit(benchmark::kMillisecond);

void BM_SimulatedEngineEdgeSearch(benchmark::State& state) {
    std::vector<osc::sim::SimSearchLine> lines(20);
    lines[0].level.resize(static_cast<std::size_t>(kPoints));
    for (std::int64_t k = 0; k < kPoints; ++k)
        lines[0].level[static_cast<std::size_t>(k)] = (k / 50) % 2 == 1;
    osc::sim::SimSearchRegs regs;
    regs.type = 0;
    for (auto _ : state) {
        auto events = osc::sim::SimSearchEngine::detect(regs, lines);
        benchmark::DoNotOptimize(events.size());
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_SimulatedEngineEdgeSearch)->Unit(benchmark::kMillisecond);

// A 1 kHz square at 312.5 MSa/s (16 periods in the record, as the main window shows 2 ms/div),
// each of eight lanes a few codes off; its extremes told from the wave's shape.
constexpr std::int64_t kCapturePoints = 5000000;
constexpr std::int64_t kHalfPeriod = 156250;
constexpr int kLow = 1548, kHigh = 2548, kLanes = 8;

std::shared_ptr<const osc::sim::SimRecordData> capture() {
    return std::make_shared<const osc::sim::SimRecordData>(
        kCapturePoints,
        [](std::int64_t first, std::int64_t stride, std::size_t n, std::uint16_t* out) {
            for (std::size_t k = 0; k < n; ++k) {
                const std::int64_t i = first + static_cast<std::int64_t>(k) * stride;
                out[k] = static_cast<std::uint16_t>(((i / kHalfPeriod) % 2 ? kHigh : kLow) + (i % kLanes) * 3);
            }
        },
        [](std::int64_t a, std::int64_t b, int* lo, int* hi) {
            const bool one_level = a / kHalfPeriod == b / kHalfPeriod;
            const bool high = (a / kHalfPeriod) % 2 == 1;
            *lo = one_level && high ? kHigh : kLow;
            *hi = (one_level && !high ? kLow : kHigh) + (kLanes - 1) * 3;
            return true;
        });
}

void BM_SimulatedEnginePassOverACapture(benchmark::State& state) {
    osc::sim::SimFpga fpga;
    osc::sim::SimReadPath reads(fpga);
    osc::sim::SimSearchEngine engine(fpga, reads);
    fpga.write(2602, osc::sim::SimSearchEngine::kSelectCode);
    fpga.write(2962, 1 << 8);  // a rising edge of CH2
    fpga.write(3020, 0);
    fpga.write(3022, 0);
    fpga.write(2562 + 2 * 1, 2048);
    fpga.write(2590, 1);
    fpga.write(2582, static_cast<std::uint16_t>(kCapturePoints));
    fpga.write(2584, static_cast<std::uint16_t>(kCapturePoints >> 16));
    fpga.write(2586, static_cast<std::uint16_t>((kCapturePoints + 999) / 1000));
    for (auto _ : state) {
        // Every acquisition brings new records of CH1 and CH2.
        reads.set_record(0, capture(), 0);
        reads.set_record(1, capture(), 0);
        fpga.write(2588, 0);
        benchmark::DoNotOptimize(reads.decoder_bytes_waiting());
    }
}
BENCHMARK(BM_SimulatedEnginePassOverACapture)->Unit(benchmark::kMillisecond);

} // namespace
