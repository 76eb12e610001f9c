// One search pass over a record holding 100,000 events: the program's side (the FIFO stream
// of the whole-record read checked and numbered, then a node of all events split into its
// segments with their counts) and the simulated engine's detection over the sliced record.
#include "board/sim/fpga/SimSearchEngine.h"
#include "plugins/search/search_mark.h"

#include <benchmark/benchmark.h>

#include <cstring>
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

} // namespace
