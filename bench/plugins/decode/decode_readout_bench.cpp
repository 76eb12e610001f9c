// The record side of a four-bus read-out: 10,000 records a bus parsed from the FIFO bytes
// (with a little garbage to resynchronise on) and published into the store, and the value
// texts the event lists make of them.
#include "plugins/decode/DecodeFieldValues.h"
#include "plugins/decode/DecodeRecordStore.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kRecords = 10000;
constexpr int kBuses = 4;

std::vector<std::uint8_t> fifo_bytes() {
    std::vector<std::uint8_t> b;
    b.reserve(kRecords * 20 + 64);
    b.push_back(0x00);
    b.push_back(0xAA);
    for (int i = 0; i < kRecords; ++i) {
        DecodeRecord r{};
        std::memcpy(r.marker, DECODE_MARKER, 3);
        r.code_flag = 2;
        r.start = static_cast<std::uint32_t>(i * 100);
        r.data = static_cast<std::uint32_t>(i & 0xFF);
        r.end = r.start + 80;
        const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
        b.insert(b.end(), p, p + sizeof r);
    }
    b.resize((b.size() + 15) / 16 * 16);
    return b;
}

void BM_FourBusReadoutParse(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = fifo_bytes();
    DecodeRecordStore store;
    for (auto _ : state) {
        for (int bus = 0; bus < kBuses; ++bus) {
            DecodeRecordList list;
            parse_decode_records(bytes.data(), bytes.size(), 1000, 2000000000, &list);
            store.publish(bus, std::move(list));
        }
        benchmark::DoNotOptimize(store.records(3)->size());
    }
    state.SetItemsProcessed(state.iterations() * kBuses * kRecords);
}
BENCHMARK(BM_FourBusReadoutParse)->Unit(benchmark::kMillisecond);

void BM_ValueTexts(benchmark::State& state) {
    char buf[32];
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i)
            format_decode_value(buf, static_cast<std::uint32_t>(i), sizeof buf, i & 3, 8);
        benchmark::DoNotOptimize(buf);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ValueTexts)->Unit(benchmark::kMillisecond);

} // namespace
