// Getter paths: the validated read and an unchanged set sit on every model getter and
// on every repeated UI action.
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ValidatedRead(benchmark::State& state) {
    static int v;
    static auto* cell = newDataCellIO<int>(CELL_STORE_VOLATILE, "bench_read", &v, 3, 0, 100,
                                           clamp_to_limits<int>, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(cell->get());
}
BENCHMARK(BM_ValidatedRead);

void BM_ValidatedReadDouble(benchmark::State& state) {
    static double v;
    static auto* cell = newDataCellIO<double>(CELL_STORE_VOLATILE, "bench_read_d", &v, 0.5, 0.0,
                                              1.0, clamp_to_limits<double>, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(cell->get());
}
BENCHMARK(BM_ValidatedReadDouble);

void BM_UnchangedSet(benchmark::State& state) {
    static int v;
    static auto* cell = newDataCellIO<int>(CELL_STORE_VOLATILE, "bench_set", &v, 3, 0, 100,
                                           clamp_to_limits<int>, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(cell->set(3, false));
}
BENCHMARK(BM_UnchangedSet);

void BM_GetBuffer20(benchmark::State& state) {
    static unsigned char code[20];
    static auto* cell = newDataCellArray<unsigned char>(CELL_STORE_VOLATILE, "bench_buf", 20,
                                                        code, nullptr, default_digital_code, true);
    unsigned char out[20];
    for (auto _ : state) {
        benchmark::DoNotOptimize(cell->get_buffer(out, sizeof out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GetBuffer20);

} // namespace
