// The two power-analysis computations that run every measurement cycle: the current
// harmonics of a 32,768-sample source and the switching loss over 20,480 edges.
#include "meas_lib/meas_lib.h"
#include "power_analysis_lib/power_analysis.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct Library {
    std::vector<float> current, v, i;
    Library() {
        std::vector<meas_thresh_cfg> th(4, meas_thresh_cfg{15, 0, 90.0, 50.0, 10.0});
        meas_common_resources res{4, 4096, th.data(), 0, 0.001, 0, 0};
        common_resources_init(&res);
        const double fs = 163840;
        for (int k = 0; k < 32768; ++k)
            current.push_back(float(2048 + 900 * std::sin(2 * M_PI * 50 * k / fs) + 90 * std::sin(2 * M_PI * 150 * k / fs)));
        // 10,240 switching periods of 20 samples: 20,480 voltage edges.
        for (int p = 0; p < 10240; ++p)
            for (int s = 0; s < 20; ++s) {
                const bool on = s >= 5 && s < 15;
                v.push_back(on ? 2048.0f : 3048.0f);
                i.push_back(on ? 3048.0f : 2048.0f);
            }
        set(0, current, 1 / fs, 0.001);
        set(1, v, 1e-8, 0.01);
        set(2, i, 1e-8, 0.001);
    }
    static void set(uint8_t s, const std::vector<float>& x, double dt, double scale) {
        meas_source_info in{};
        in.data = x.data();
        in.end = uint32_t(x.size());
        in.ref_pos = in.end / 2;
        in.dt = dt;
        in.scale = scale;
        in.zero = 2048.0f;
        meas_set_source(s, &in);
    }
};

Library& lib() {
    static Library l;
    return l;
}

void BM_CurrentHarmonics(benchmark::State& state) {
    lib();
    pa_harmonics_config_rec cfg{};
    cfg.compute_spectrum = 1;
    cfg.fixed_fundamental = 1;
    cfg.fundamental = 50;
    cfg.power_factor = 0.9f;
    cfg.active_power = 100.0f;
    pa_harmonics_config(&cfg);
    for (auto _ : state)
        benchmark::DoNotOptimize(pa_current_harmonics(0, 0));
}
BENCHMARK(BM_CurrentHarmonics)->Unit(benchmark::kMillisecond);

void BM_SwitchingLoss(benchmark::State& state) {
    lib();
    for (auto _ : state)
        benchmark::DoNotOptimize(pa_switching_loss(1, 2, 0, 0, 5, 5, 0, 0));
    float edges = 0;
    pa_get_result(PA_SWITCHING_CNT, &edges);
    state.counters["cycles"] = edges;
}
BENCHMARK(BM_SwitchingLoss)->Unit(benchmark::kMillisecond);

} // namespace
