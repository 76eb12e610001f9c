#include "ui/10_3_inch/power_analysis/power_analysis_windows.h"

#include <utility>

#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_set.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_window_monitor.h"
#include "core/mso/main_screen_parts.h"

namespace {
constexpr int kPowerAnalysisApp = 13;
}

void connect_power_analysis_windows() {
    main_screen_parts& p = get_main_screen_parts();
    p.create_monitors_before_bar[main_screen_parts::kPowerAnalysisMonitor] = [](kel_obj*) {
        new kel_power_analysis_window_monitor(); // lives as long as the screen
    };
    p.app_actions[kPowerAnalysisApp] = [] { kel_power_analysis_set::new_del_instance(gScreen()); };
}

void toggle_power_analysis_window() { kel_power_analysis_set::toggle(gScreen()); }

bool power_analysis_switched_on() { return kel_power_analysis_control::instance().get_analysis_switch() != 0; }

int power_analysis_kind() { return static_cast<int>(kel_power_analysis_control::instance().get_analysis_type()); }

void bind_power_analysis_cells(kel_obj* observer) {
    kel_power_analysis_control& c = kel_power_analysis_control::instance();
    c.bind_cell("analysis_switch", observer);
    c.bind_cell("analysis_type", observer);
}
