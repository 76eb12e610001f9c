// One pass of the measurement thread over a full result area (21 items, statistics windows of
// 10,000 samples already full), the list copy the tiles take, and the allocations one added
// sample costs.
#include "core/measure/kel_meas_control.h"
#include "core/measure/meas_control_links.h"
#include "core/measure/meas_engine.h"
#include "meas_lib/meas_lib.h"
#include "data/sys_param/sys_param.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> g_allocations{0};

constexpr int kItems = 21;
constexpr int kLimit = 10000;

// A control with 21 displayed items whose statistics hold 10,000 samples each. With `power`
// the values come from the power-analysis link (no library work: the model and statistics
// alone); otherwise from the measurement library on small flat records.
struct Rig {
    explicit Rig(bool power) {
        sys_param_reset_for_restart();
        meas_engine_links().source.load = [](std::uint8_t, int) { return true; };
        meas_power_links().power_sources = [](MeasPowerSources* s) {
            *s = {0, 1, 2, 3};
            return true;
        };
        // A new value per call, so the windows keep sliding over distinct values.
        meas_power_links().power_item_value = [this](std::uint8_t, float* v) {
            *v = 1.0f + 1e-4f * static_cast<float>(tick++ % 5000);
            return true;
        };
        ctx = meas_context_create();
        prev = meas_context_select(ctx);
        std::vector<meas_thresh_cfg> th(24, meas_thresh_cfg{15, 0, 90.0, 50.0, 10.0});
        meas_common_resources res{24, 4096, th.data(), 0, 0.001, 0, 0};
        common_resources_init(&res);
        for (std::uint8_t s = 0; s < 4; ++s) {
            records.emplace_back(500, 2048.0f + 100.0f * (s + 1));
            meas_source_info in{};
            in.data = records.back().data();
            in.end = 500;
            in.ref_pos = 250;
            in.dt = 1e-6;
            in.scale = 0.01;
            in.zero = 2048.0f;
            meas_set_source(s, &in);
            meas_statistics(s);
        }
        m.init();
        m.set_stati_max_count(kLimit, false);
        m.set_meas_is_on(true, false);
        for (int k = 0; k < kItems; ++k) {
            if (power)
                m.add_item(static_cast<std::uint8_t>(56 + k), 0, 0);
            else
                m.add_item(static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k % 4), static_cast<std::uint8_t>(k % 4));
        }
        for (auto& p : m.get_item_list())
            for (int i = 0; i < kLimit; ++i)
                p->statistics.add(1.0f + 1e-4f * static_cast<float>(i % 5000));
    }
    ~Rig() {
        meas_context_select(prev);
        meas_context_destroy(ctx);
        meas_math_links() = MeasMathLinks{};
        meas_cursor_links() = MeasCursorLinks{};
        meas_power_links() = MeasPowerLinks{};
        meas_engine_links() = MeasEngineLinks{};
    }

    void pass() {
        std::lock_guard<std::mutex> g(meas_engine_mutex());
        m.update_items(true);
    }

    kel_meas_control m;
    MeasContext* ctx = nullptr;
    MeasContext* prev = nullptr;
    std::vector<std::vector<float>> records;
    unsigned tick = 0;
};

void run_pass(benchmark::State& state, bool power) {
    Rig rig(power);
    const long before = g_allocations.load();
    long passes = 0;
    for (auto _ : state) {
        rig.pass();
        ++passes;
    }
    const long allocs = g_allocations.load() - before;
    state.counters["allocs_per_sample"] = static_cast<double>(allocs) / (static_cast<double>(passes) * kItems);
}

void BM_ItemsPass_PowerLinkValues(benchmark::State& state) { run_pass(state, true); }
void BM_ItemsPass_Library(benchmark::State& state) { run_pass(state, false); }

void BM_GetItemList(benchmark::State& state) {
    Rig rig(true);
    for (auto _ : state) {
        MeasItemList list = rig.m.get_item_list();
        benchmark::DoNotOptimize(list.data());
    }
}

} // namespace

BENCHMARK(BM_ItemsPass_PowerLinkValues);
BENCHMARK(BM_ItemsPass_Library);
BENCHMARK(BM_GetItemList);

// Counts every allocation of the program (the benchmark reads the difference over its loop).
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
