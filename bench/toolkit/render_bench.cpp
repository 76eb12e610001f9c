// Full-screen and small-area refresh of a typical 1024 x 600 screen, against one memset of
// the frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "toolkit/lvgl.h"
#include "toolkit/tk_mem_disp.h"

namespace {

// Every benchmark reports the least and the greatest of its repetitions beside the median
// (--benchmark_repetitions=N).
double least(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}
double greatest(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

struct Screen {
    std::unique_ptr<osc::toolkit::MemDisplay> mem;
    lv_obj_t* small = nullptr;
    lv_font_t* font = nullptr;
};

// 200 objects: panels with borders and radius, buttons, text, lines, a picture.
void build(Screen& s) {
    lv_deinit();
    s.mem = std::make_unique<osc::toolkit::MemDisplay>(1024, 600, true, 1024 * 600);
    lv_obj_t* scr = lv_disp_get_scr_act(s.mem->disp());
    lv_ft_info_t info{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", nullptr, 16, FT_FONT_STYLE_NORMAL};
    lv_ft_font_init(&info);
    s.font = info.font;
    static lv_point_t pts[200];
    for (int i = 0; i < 200; i++)
        pts[i] = {(lv_coord_t)(i * 5), (lv_coord_t)(20 + (i % 7) * 3)};
    for (int i = 0; i < 200; i++) {
        lv_obj_t* o = lv_obj_create(scr);
        lv_obj_set_scrollbar_mode(o, LV_SCROLLBAR_MODE_OFF);
        lv_obj_set_pos(o, (lv_coord_t)((i % 20) * 51), (lv_coord_t)((i / 20) * 60));
        lv_obj_set_size(o, 48, 56);
        lv_obj_set_style_bg_opa(o, i % 3 == 0 ? 200 : 255, 0);
        lv_obj_set_style_bg_color(o, lv_color_hex(0x202830 + (uint32_t)i * 0x010101), 0);
        if (i % 2 == 0) {
            lv_obj_set_style_radius(o, 6, 0);
            lv_obj_set_style_border_width(o, 1, 0);
            lv_obj_set_style_border_color(o, lv_color_hex(0x3399FF), 0);
        }
        if (i % 4 == 1) {
            lv_obj_set_style_text_font(o, s.font, 0);
            lv_obj_add_event_cb(
                o,
                [](lv_event_t* e) {
                    lv_draw_label_dsc_t t;
                    lv_draw_label_dsc_init(&t);
                    lv_obj_init_draw_label_dsc(lv_event_get_target(e), LV_PART_MAIN, &t);
                    t.color = lv_color_white();
                    lv_draw_label(&lv_event_get_target(e)->coords, lv_event_get_clip_area(e), &t, "1.25 V",
                                  nullptr);
                },
                LV_EVENT_DRAW_MAIN_END, nullptr);
        }
        if (i == 7)
            s.small = o;
    }
    lv_obj_add_event_cb(
        scr,
        [](lv_event_t* e) {
            lv_draw_line_dsc_t l;
            lv_draw_line_dsc_init(&l);
            l.width = 2;
            l.color = lv_color_hex(0xFFFF00);
            lv_draw_polyline(pts, 200, lv_event_get_clip_area(e), &l);
        },
        LV_EVENT_DRAW_POST_END, nullptr);
    s.mem->refresh_all();
}

void BM_FullRefresh200Objects(benchmark::State& state) {
    Screen s;
    build(s);
    for (auto _ : state)
        s.mem->refresh_all();
    s.mem.reset();
    lv_ft_font_destroy(s.font);
    lv_deinit();
}
BENCHMARK(BM_FullRefresh200Objects)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", least)
    ->ComputeStatistics("max", greatest);

void BM_SmallAreaRefresh(benchmark::State& state) {
    Screen s;
    build(s);
    for (auto _ : state) {
        lv_obj_invalidate(s.small);
        lv_refr_now(s.mem->disp());
    }
    s.mem.reset();
    lv_ft_font_destroy(s.font);
    lv_deinit();
}
BENCHMARK(BM_SmallAreaRefresh)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", least)
    ->ComputeStatistics("max", greatest);

// 40 translucent rounded panels with soft shadows, the way pop-up windows and cards look.
void BM_ShadowedPanels(benchmark::State& state) {
    lv_deinit();
    auto mem = std::make_unique<osc::toolkit::MemDisplay>(1024, 600, true, 1024 * 600);
    lv_obj_t* scr = lv_disp_get_scr_act(mem->disp());
    for (int i = 0; i < 40; i++) {
        lv_obj_t* o = lv_obj_create(scr);
        lv_obj_set_scrollbar_mode(o, LV_SCROLLBAR_MODE_OFF);
        lv_obj_set_pos(o, (lv_coord_t)(20 + (i % 8) * 125), (lv_coord_t)(20 + (i / 8) * 115));
        lv_obj_set_size(o, 96, 80);
        lv_obj_set_style_radius(o, 8, 0);
        lv_obj_set_style_bg_opa(o, i % 2 ? 255 : 180, 0);
        lv_obj_set_style_border_post(o, false, 0);
        lv_obj_set_style_shadow_width(o, 20, 0);
        lv_obj_set_style_shadow_ofs_y(o, 4, 0);
        lv_obj_set_style_shadow_spread(o, 2, 0);
        lv_obj_set_style_shadow_opa(o, LV_OPA_50, 0);
        lv_obj_refresh_ext_draw_size(o);
    }
    mem->refresh_all();
    for (auto _ : state)
        mem->refresh_all();
    mem.reset();
    lv_deinit();
}
BENCHMARK(BM_ShadowedPanels)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", least)
    ->ComputeStatistics("max", greatest);

void BM_MemsetFrame(benchmark::State& state) {
    std::vector<lv_color_t> frame(1024 * 600);
    for (auto _ : state) {
        memset(frame.data(), 0, frame.size() * sizeof(lv_color_t));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetFrame)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", least)
    ->ComputeStatistics("max", greatest);

} // namespace
