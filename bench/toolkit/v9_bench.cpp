// The screen log's span group growing line by line, and one frame of the busy animation.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "toolkit/lvgl.h"
#include "toolkit/tk_mem_disp.h"

namespace {

struct LogWindow {
    std::unique_ptr<osc::toolkit::MemDisplay> mem;
    lv_obj_t* box = nullptr;
    lv_obj_t* group = nullptr;
    LogWindow() {
        lv_deinit();
        mem = std::make_unique<osc::toolkit::MemDisplay>(1024, 600, false, 1024 * 60);
        box = lv_obj_create(lv_disp_get_scr_act(mem->disp()));
        lv_obj_set_size(box, 300, 120);
        lv_obj_set_scroll_dir(box, LV_DIR_VER);
        group = lv_spangroup_create(box);
        lv_obj_set_width(group, 290);
        lv_spangroup_set_mode(group, LV_SPAN_MODE_BREAK);
    }
    // One log line as the upgrade screen appends it: a span, the layout, the scroll, a redraw.
    void append(int i) {
        std::string text = "opkg: unpacking part " + std::to_string(i) + " of the package\n";
        lv_span_set_text(lv_spangroup_new_span(group), text.c_str());
        lv_obj_update_layout(box);
        lv_obj_scroll_to_y(box, lv_obj_get_scroll_y(box) + lv_obj_get_scroll_bottom(box), LV_ANIM_OFF);
        lv_refr_now(mem->disp());
    }
    ~LogWindow() {
        mem.reset();
        lv_deinit();
    }
};

// Arg: lines already in the log before the 100 measured ones (0: the first 100 of 5,000,
// 4900: the last 100).
void BM_AppendLogSpans100(benchmark::State& state) {
    const int before = (int)state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<LogWindow>();
        for (int i = 0; i < before; i++)
            w->append(i);
        state.ResumeTiming();
        for (int i = 0; i < 100; i++)
            w->append(before + i);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * 100);
}
BENCHMARK(BM_AppendLogSpans100)->Arg(0)->Arg(4900)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LottieFrame300(benchmark::State& state) {
    const char* src = std::getenv("OSC_TEST_SRC");
    std::ifstream f(std::string(src ? src : ".") + "/assets/update/load.json", std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    std::string json = ss.str();
    lv_deinit();
    lv_init();
    static uint8_t buf[300 * 300 * 4];
    lv_disp_drv_t drv;
    lv_disp_drv_init(&drv);
    drv.hor_res = 320;
    drv.ver_res = 320;
    lv_disp_drv_register(&drv); // no draw buffer: only the frame rendering is timed
    lv_obj_t* l = lv_lottie_create(lv_scr_act());
    lv_lottie_set_buffer(l, 300, 300, buf);
    lv_lottie_set_src_data(l, json.data(), json.size());
    if (lv_lottie_get_total_frames(l) == 0) {
        state.SkipWithError("load.json not found (set OSC_TEST_SRC to the source folder)");
        return;
    }
    for (auto _ : state) {
        lv_tick_inc(34); // one frame at 30 frames per second
        lv_timer_handler();
    }
    benchmark::DoNotOptimize(buf[150 * 1200]);
    lv_deinit();
}
BENCHMARK(BM_LottieFrame300)->Unit(benchmark::kMicrosecond);

} // namespace
