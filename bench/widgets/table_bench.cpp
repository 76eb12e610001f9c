// Speed of the paged table's refresh over a provider of a million rows, and of drawing a table
// of 20 rows by 8 columns with coloured cells, on the display port with the installed assets.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_ui_root.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_page_table.h"
#include "widgets/kel_table.h"
#include "data/language/language_package.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"

namespace {

// A runtime root with the pictures, fonts and language packages, made once per run.
struct Ui {
    Ui() {
        root = osc::bench::make_ui_root("table");
        disp = osc::bench::start_ui();
    }
    ~Ui() {
        obj_destroy_release();
        lv_deinit();
        obj_destroy_release();
        std::filesystem::remove_all(root);
    }
    std::string root;
    lv_disp_t* disp = nullptr;
};

Ui& ui() {
    static Ui u;
    return u;
}

void BM_PageTableRefreshMillionRows(benchmark::State& state) {
    ui();
    const char* titles[] = {"Time", "Id", "Data", "Status"};
    const uint16_t widths[] = {150, 100, 250, 100};
    auto* t = new kel_page_table(gScreen(), titles, widths, 4, 10, true);
    int64_t asked = 0;
    t->set_cell_provider([&](int row, uint16_t col) {
        asked++;
        page_cell c;
        c.text = col == 3 ? (row % 7 == 0 ? "Nack" : "Ack") : std::to_string(row * 10 + col);
        c.colour = 0x00FF00;
        return c;
    });
    t->page_size_button->set_selected(5);
    t->apply_page_size();
    t->set_size(636, 500);
    t->set_row_total(1000000);
    uint32_t page = 1;
    for (auto _ : state) {
        t->current_page = page;
        t->update_pages();
        t->refresh_rows();
        page = page % t->page_count + 1;
    }
    state.counters["cells_asked_per_refresh"] = (double)asked / (double)state.iterations();
    t->close();
    obj_destroy_release();
}
BENCHMARK(BM_PageTableRefreshMillionRows)->Unit(benchmark::kMicrosecond);

void BM_DrawTable20x8Coloured(benchmark::State& state) {
    ui();
    uint16_t widths[8];
    for (auto& w : widths)
        w = 120;
    auto* t = new kel_table(gScreen(), widths, 8, 20, 28);
    for (uint16_t r = 0; r < 20; r++)
        for (uint16_t c = 0; c < 8; c++) {
            t->set_cell_text(r, c, std::to_string(r * 8 + c).c_str());
            t->set_cell_text_rgb(r * 8 + c, 0x102030u * (c + 1));
            if ((r + c) % 3 == 0)
                t->set_cell_bg_color(r * 8 + c, 0xFF203040);
        }
    t->enable_selection();
    t->set_selected_row(3);
    t->set_size(960, 560);
    for (auto _ : state) {
        lv_obj_invalidate(t->obj);
        lv_refr_now(ui().disp);
    }
    state.SetItemsProcessed(state.iterations() * 160);
    t->close();
    obj_destroy_release();
}
BENCHMARK(BM_DrawTable20x8Coloured)->Unit(benchmark::kMillisecond);

} // namespace
