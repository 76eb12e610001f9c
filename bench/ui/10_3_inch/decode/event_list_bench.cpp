// Speed of a UART event list's refresh (rows rebuilt from the store, title, paging) over
// 100 000 records, and of the row builder alone, on the display port with the installed assets.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/bench_ui_root.h"
#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeRecordStore.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_uart.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/language/language_package.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"

namespace {

struct Ui {
    Ui() {
        root = osc::bench::make_ui_root("event-list");
        osc::bench::start_ui();
        create_decode_control();
        DecodeControl::instance()->set_dis_format(0, DECODE_FMT_ASCII, false);
        main_win = new kel_dock_window("MAIN");
        root_dock_cont = new kel_dock_cont(main_win);
        root_dock_cont->set_def_pos_size(7, 44, 1006, 463);
        root_dock_cont->execute_def_pos_size();
        DecodeRecordList records(100000);
        for (std::size_t i = 0; i < records.size(); ++i) {
            DecodeRecord& r = records[i];
            std::memcpy(r.marker, DECODE_MARKER, 3);
            r.code_flag = 2;
            r.start = static_cast<std::uint32_t>(i * 100);
            r.end = r.start + 90;
            r.data = 'A' + static_cast<std::uint32_t>(i % 26);
        }
        decode_bus_init()->publish(0, records);
    }
    ~Ui() { std::filesystem::remove_all(root); }
    std::string root;
    kel_dock_window* main_win = nullptr;
};

Ui& ui() {
    static Ui u;
    return u;
}

void BM_UartListRefresh100k(benchmark::State& state) {
    ui();
    auto* list = new kel_event_list_dcd_uart(0);
    for (auto _ : state) {
        list->refresh();
        benchmark::DoNotOptimize(list->row_total);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    list->close();
    obj_destroy_release();
}
BENCHMARK(BM_UartListRefresh100k)->Unit(benchmark::kMillisecond);

void BM_UartRowBuilder100k(benchmark::State& state) {
    ui();
    DecodeRecordSnapshot records = get_bus_records(get_decode_bus(), 0);
    auto value = [](int, std::uint32_t d) { return std::string(1, static_cast<char>(d)); };
    for (auto _ : state)
        benchmark::DoNotOptimize(build_uart_rows(*records, value));
}
BENCHMARK(BM_UartRowBuilder100k)->Unit(benchmark::kMillisecond);

} // namespace
