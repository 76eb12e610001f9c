// Speed of one display refresh of a full result area: 21 measurement tiles with the statistics
// look on, each holding 1,000 samples, when the measurement thread bumps "disp_count": the cell
// notification, the tiles' value steps on the UI timer (a copy of each record under the engine
// mutex, the texts, the histogram miniature) and the redraw on the memory display.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/vertical/YControl.h"
#include "core/counter/kel_counter_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "plugins/dvm/kel_dvm_control.h"
#include "core/measure/kel_meas_control.h"
#include "ui/10_3_inch/meas/kel_meas_custom.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"
#include "core/measure/meas_engine.h"
#include "meas_lib/meas_lib.h"

namespace {

constexpr int kTiles = 21;
constexpr int kSamples = 1000;

struct Ui {
    Ui() {
        char tmpl[] = "/tmp/osc-custom-bench-XXXXXX";
        root = mkdtemp(tmpl);
        setenv("OSC_ROOT", root.c_str(), 1);
        lv_init();
        disp = lv_port_disp_init();
        register_custom_events();
        create_y_controller();
        kel_meas_control::instance().init();
        kel_counter_control::instance().init();
        kel_dvm_control::instance().init();
        // A square wave on CH1 whose level changes a little every pass, so each item's record
        // holds many distinct values.
        ctx = meas_context_create();
        meas_context_select(ctx);
        std::vector<meas_thresh_cfg> th(24, meas_thresh_cfg{15, 0, 90.0, 50.0, 10.0});
        meas_common_resources res{24, 4096, th.data(), 0, 0.001, 0, 0};
        common_resources_init(&res);
        meas_engine_links().source.load = [](std::uint8_t, int) { return true; };
        samples.resize(1000);
    }
    void set_pass(int k) {
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = (i % 100) < 50 ? 1948.0f + k % 17 : 2148.0f + k % 13;
        meas_source_info in{};
        in.data = samples.data();
        in.end = static_cast<std::uint32_t>(samples.size());
        in.ref_pos = in.end / 2;
        in.dt = 1e-6;
        in.scale = 0.01;
        in.zero = 2048;
        meas_set_source(0, &in);
        meas_statistics(0);
    }
    std::string root;
    lv_disp_t* disp = nullptr;
    MeasContext* ctx = nullptr;
    std::vector<float> samples;
};

// The toolkit stays up until the process ends (its object lists are statics).
Ui& ui() {
    static Ui* u = [] {
        auto* made = new Ui();
        std::atexit([] { std::filesystem::remove_all(ui().root); });
        return made;
    }();
    return *u;
}

void pass(kel_meas_control& m, int k) {
    ui().set_pass(k);
    std::lock_guard<std::mutex> g(meas_engine_mutex());
    m.update_items(true);
}

void BM_FullAreaDisplayRefresh(benchmark::State& state) {
    ui();
    kel_meas_control& m = kel_meas_control::instance();
    m.set_stati_is_on(true, false);
    m.set_meas_is_on(true, false);
    for (int i = 0; i < kTiles; ++i)
        m.add_item(static_cast<std::uint8_t>(i), 0, 0);
    kel_meas_custom* area = kel_meas_custom::sync_window(gScreen());
    kel_obj::exeListUpdate();
    lv_timer_handler();
    for (int k = 0; k < kSamples; ++k)
        pass(m, k);
    lv_refr_now(ui().disp);
    for (auto _ : state) {
        m.set_disp_count(m.get_disp_count() + 1, true);
        kel_obj::exeListUpdate();
        lv_timer_handler();
        lv_refr_now(ui().disp);
    }
    state.counters["tiles"] = static_cast<double>(area->tiles().size());
    m.set_meas_is_on(false, false);
    kel_meas_custom::sync_window(gScreen());
    obj_destroy_release();
}
BENCHMARK(BM_FullAreaDisplayRefresh)->Unit(benchmark::kMillisecond);

} // namespace
