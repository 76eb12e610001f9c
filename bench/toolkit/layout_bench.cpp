// Creating and laying out a large tree: a scrolling column of flex rows.
#include <benchmark/benchmark.h>

#include "toolkit/lvgl.h"

namespace {

void BM_CreateAndLayout10000(benchmark::State& state) {
    lv_init();
    lv_disp_drv_t drv;
    lv_disp_drv_init(&drv);
    drv.hor_res = 1024;
    drv.ver_res = 600;
    lv_disp_drv_register(&drv);
    const int rows = 1000, per_row = 9; // 1000 rows + 9000 cells = 10,000 objects
    for (auto _ : state) {
        lv_obj_t* column = lv_obj_create(lv_scr_act());
        lv_obj_set_size(column, 1024, 600);
        lv_obj_set_flex_flow(column, LV_FLEX_FLOW_COLUMN);
        for (int r = 0; r < rows; r++) {
            lv_obj_t* row = lv_obj_create(column);
            lv_obj_set_size(row, LV_PCT(100), 36);
            lv_obj_set_flex_flow(row, LV_FLEX_FLOW_ROW);
            for (int c = 0; c < per_row; c++) {
                lv_obj_t* cell = lv_obj_create(row);
                lv_obj_set_height(cell, 30);
                lv_obj_set_flex_grow(cell, (uint8_t)(1 + c % 3));
            }
        }
        lv_obj_update_layout(column);
        benchmark::DoNotOptimize(lv_obj_get_scroll_bottom(column));
        state.PauseTiming();
        lv_obj_del(column);
        state.ResumeTiming();
    }
    lv_deinit();
}
BENCHMARK(BM_CreateAndLayout10000)->Unit(benchmark::kMillisecond);

} // namespace
