// A change of trigger type with the TRIGGER window open: the old view closed and destroyed,
// the new type's view built, and the first drawing of the window. One case per type that has
// a view in the program, and the empty band of a type without one (extremum).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_ui_root.h"
#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/trigger/kel_trigger_set_view.h"
#include "data/language/language_package.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_views.h"

namespace {

struct Ui {
    Ui() {
        root = osc::bench::make_ui_root("trigger");
        disp = osc::bench::start_ui();
        create_trigger_control();
        register_trigger_views();
        kel_trigger_set_view::new_del_instance(gScreen());
        settle();
    }
    ~Ui() {
        obj_destroy_release();
        lv_deinit();
        obj_destroy_release();
        std::filesystem::remove_all(root);
    }
    static void settle() {
        kel_obj::exeListUpdate();
        lv_timer_handler();
        obj_destroy_release();
    }
    std::string root;
    lv_disp_t* disp = nullptr;
};

Ui& ui() {
    static Ui u;
    return u;
}

// From another type each time, so that every change closes one view and builds the measured one.
void BM_TriggerTypeChange(benchmark::State& state) {
    Ui& u = ui();
    TriggerControl* t = get_trigger_controller();
    const auto code = (uint8_t)state.range(0);
    const uint8_t other = code == TRIG_TYPE_EXTREMUM ? TRIG_TYPE_EDGE : TRIG_TYPE_EXTREMUM;
    for (auto _ : state) {
        state.PauseTiming();
        t->model().set_trigger_type(0, other, true);
        Ui::settle();
        lv_refr_now(u.disp);
        state.ResumeTiming();
        t->model().set_trigger_type(0, code, true);
        Ui::settle();
        lv_refr_now(u.disp);
    }
    state.SetLabel(trigger_type_entry_of(code).page ? trigger_type_entry_of(code).page : "no view");
}

void type_codes(benchmark::internal::Benchmark* b) {
    register_trigger_views();
    for (int code = 0; code < kTriggerViewCodes; code++)
        if (trigger_view_makers()[code])
            b->Arg(code);
    b->Arg(TRIG_TYPE_EXTREMUM);
}

} // namespace

BENCHMARK(BM_TriggerTypeChange)->Apply(type_codes)->Unit(benchmark::kMillisecond);
