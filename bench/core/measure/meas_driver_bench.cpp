// The measurement snapshot of four full analog records (what the acquisition thread spends
// every 100 ms while four channels are on), and one reading added to a statistics window of
// 10,000 values (what each displayed item costs per cycle), with the display rounding on.
#include "core/measure/MeasDriver.h"
#include "base/MeasStatistics.h"
#include "core/measure/kel_meas_control.h"
#include "meas_lib/meas_lib.h"
#include "usr_lib/meas_rounding.h"
#include "data/sys_param/sys_param.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

void BM_SnapshotFourChannels(benchmark::State& state) {
    sys_param_reset_for_restart();
    MeasContext* ctx = meas_context_create();
    MeasContext* prev = meas_context_select(ctx);
    {
        auto control = std::make_unique<kel_meas_control>();
        control->init();
        MeasDriver driver(*control);
        driver.init();
        constexpr int kPoints = 25000;
        std::vector<float> record(kPoints), display(2064);
        for (int i = 0; i < kPoints; ++i)
            record[i] = 2048.0f + 1000.0f * std::sin(i * 0.01f);
        for (int j = 0; j < 2000; ++j)
            display[j] = record[j * 25 % kPoints];
        DATA_ZOOM_INFO data, disp;
        data.End = kPoints;
        data.Trigger = kPoints / 2;
        data.SampleTime = 8e3;
        disp.End = 1000;
        disp.Right = 1000;
        disp.FromRight = kPoints;
        disp.SampleTime = 2e5;
        driver.links().channel = [&](int ch, MeasChannelData* out) {
            if (ch >= 4)
                return false;
            out->on = out->data_valid = true;
            out->data = &data;
            out->disp = &disp;
            out->wave = record.data();
            out->disp_buffer = display.data();
            out->volts_per_div = 0.2;
            return true;
        };
        // The copy is rescaled as the acquisition controller does it: one pass over the points.
        driver.links().rescale = [](int, float* v, int n) {
            for (int i = 0; i < n; ++i)
                v[i] = std::fmin(std::fmax((v[i] - 2048.0f) * 0.5f + 2048.0f, 0.0f), 4095.0f);
        };
        for (auto _ : state) {
            driver.take_snapshot();
            benchmark::DoNotOptimize(driver.source_info(3).data);
            driver.wait_snapshot(0);
        }
        state.SetItemsProcessed(state.iterations() * 4 * kPoints);
    }
    meas_context_select(prev);
    meas_context_destroy(ctx);
    sys_param_reset_for_restart();
}
BENCHMARK(BM_SnapshotFourChannels)->Unit(benchmark::kMicrosecond);

void BM_StatisticsAddAtLimit10000(benchmark::State& state) {
    install_meas_statistics_rounding();
    osc::MeasStatistics s(4, 5, false);
    s.set_limit(10000);
    float v = 0;
    for (int i = 0; i < 10000; ++i)
        s.add(1e3f + float(i % 97) * 0.25f);  // a full window first
    for (auto _ : state) {
        v = v > 24.0f ? 0.0f : v + 0.25f;
        benchmark::DoNotOptimize(s.add(1e3f + v));
    }
}
BENCHMARK(BM_StatisticsAddAtLimit10000);

} // namespace
