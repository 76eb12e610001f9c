// Speed of drawing the statistics histogram at the window's 320 x 175 from a record of 10,000
// samples over 1,000 distinct values (the bars into the private picture, then onto the widget),
// and of the 100 x 40 miniature from the same record.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/MeasStatistics.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/meas/kel_stati_histogram.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"

namespace {

struct Ui {
    Ui() {
        char tmpl[] = "/tmp/osc-hist-bench-XXXXXX";
        root = mkdtemp(tmpl);
        setenv("OSC_ROOT", root.c_str(), 1);
        lv_init();
        disp = lv_port_disp_init();
        register_custom_events();
    }
    std::string root;
    lv_disp_t* disp = nullptr;
};

// The toolkit stays up until the process ends: its object lists are statics that may be gone
// before a static Ui would be torn down. Only the empty root folder is removed at exit.
Ui& ui() {
    static Ui* u = [] {
        auto* made = new Ui();
        std::atexit([] { std::filesystem::remove_all(ui().root); });
        return made;
    }();
    return *u;
}

// 10,000 samples of 1,000 distinct values, roughly bell-shaped.
const osc::MeasStatistics& record() {
    static osc::MeasStatistics r = [] {
        osc::MeasStatistics s(4, 5, false);
        s.set_limit(10000);
        unsigned x = 12345;
        for (int i = 0; i < 10000; i++) {
            x = x * 1103515245u + 12345u;
            const int a = (x >> 8) % 1000, b = (x >> 18) % 1000;
            s.add(static_cast<float>((a + b) / 2) * 0.001f);
        }
        return s;
    }();
    return r;
}

void draw_bench(benchmark::State& state, int16_t w, int16_t h) {
    ui();
    auto* hist = new kel_stati_histogram(gScreen(), w, h);
    hist->set_bins(&record().histogram);
    for (auto _ : state) {
        hist->draw();
        benchmark::ClobberMemory();
    }
    state.counters["samples"] = record().count;
    state.counters["distinct"] = static_cast<double>(record().histogram.size());
    hist->close();
    obj_destroy_release();
}

void BM_HistogramDrawWindow(benchmark::State& state) { draw_bench(state, 320, 175); }
void BM_HistogramDrawMiniature(benchmark::State& state) { draw_bench(state, 100, 40); }

// The tile's refresh: a copy of the record's map into the widget, then the draw.
void BM_HistogramSetBinsAndDraw(benchmark::State& state) {
    ui();
    auto* hist = new kel_stati_histogram(gScreen(), 320, 175);
    for (auto _ : state) {
        hist->set_bins(&record().histogram);
        hist->draw();
    }
    hist->close();
    obj_destroy_release();
}

BENCHMARK(BM_HistogramDrawWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistogramDrawMiniature)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistogramSetBinsAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace
