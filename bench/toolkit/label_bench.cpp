// The position of every letter of a wrapped 4,000-byte label (help pages walk labels so).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "toolkit/lvgl.h"
#include "toolkit/tk_mem_disp.h"

namespace {

void BM_LetterPosOfEveryLetter4000Bytes(benchmark::State& state) {
    lv_deinit();
    auto mem = std::make_unique<osc::toolkit::MemDisplay>(1024, 600, false, 1024 * 60);
    lv_ft_info_t info{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", nullptr, 18, FT_FONT_STYLE_NORMAL};
    lv_ft_font_init(&info);
    lv_obj_t* l = lv_label_create(lv_disp_get_scr_act(mem->disp()));
    lv_obj_set_style_text_font(l, info.font, 0);
    lv_obj_set_style_text_line_space(l, 5, 0);
    lv_obj_set_width(l, 794);
    std::string text;
    while (text.size() < 4000)
        text += "The trigger level sets the voltage at which a sweep starts. ";
    text.resize(4000);
    lv_label_set_text(l, text.c_str());
    lv_obj_update_layout(l);
    uint32_t n = _lv_txt_get_encoded_length(text.c_str());
    for (auto _ : state) {
        int64_t sum = 0;
        for (uint32_t i = 0; i < n; i++) {
            lv_point_t p;
            lv_label_get_letter_pos(l, i, &p);
            sum += p.x + p.y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed((int64_t)state.iterations() * n);
    lv_obj_del(l);
    mem.reset();
    lv_ft_font_destroy(info.font);
    lv_deinit();
}
BENCHMARK(BM_LetterPosOfEveryLetter4000Bytes)->Unit(benchmark::kMillisecond);

} // namespace
