#include "ui/10_3_inch/power_analysis/kel_power_analysis_window_monitor.h"

#include <array>

#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "toolkit/lvgl.h"

const char* const kPaWindowCells[kPaWindowSyncCount] = {
    "analysis_wiring_diagram", "pwr_quality_result_table", "cur_harmonics_table", "cur_harmonics_hist",
    "inrush_op_steps",         "soa_wave",                 "turn_onoff_op_steps",
};

namespace {
std::array<std::function<void()>, kPaWindowSyncCount>& syncs() {
    static std::array<std::function<void()>, kPaWindowSyncCount> s;
    return s;
}
} // namespace

void set_pa_window_sync(int slot, std::function<void()> sync) {
    if (slot >= 0 && slot < kPaWindowSyncCount)
        syncs()[static_cast<std::size_t>(slot)] = std::move(sync);
}

void kel_power_analysis_window_monitor::sync_windows() {
    for (const auto& s : syncs())
        if (s)
            s();
}

kel_power_analysis_window_monitor::kel_power_analysis_window_monitor() {
    static const bool registered = [] {
        register_pa_window_syncs();
        return true;
    }();
    (void)registered;
    kel_obj* screen = gScreen();
    set_lv_obj(lv_obj_create(screen && screen->obj ? screen->obj : lv_scr_act()), false, false);
    set_hidden(true);
    kel_power_analysis_control& c = kel_power_analysis_control::instance();
    for (const char* cell : kPaWindowCells)
        c.bind_cell(cell, this);
    add_event(get_event_update(), this, &kel_power_analysis_window_monitor::on_update);
    c.update_analysis_set_info();
    sync_windows();
}

kel_power_analysis_window_monitor::~kel_power_analysis_window_monitor() = default;
