#include "ui/10_3_inch/power_analysis/power_analysis_windows.h"

#include <utility>

#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_set.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_window_monitor.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

power_analysis_screen_parts power_analysis_main_screen_parts() {
    return {
        .toggle_power_analysis = [] { kel_power_analysis_set::new_del_instance(gScreen()); },
        .create_monitor = [](kel_obj*) {
            new kel_power_analysis_window_monitor(); // lives as long as the screen
        },
    };
}

void connect_power_analysis_windows() { get_main_screen_parts().power_analysis = power_analysis_main_screen_parts(); }

void toggle_power_analysis_window() { kel_power_analysis_set::toggle(gScreen()); }

bool power_analysis_switched_on() { return kel_power_analysis_control::instance().get_analysis_switch() != 0; }

int power_analysis_kind() { return static_cast<int>(kel_power_analysis_control::instance().get_analysis_type()); }

void bind_power_analysis_cells(kel_obj* observer) {
    kel_power_analysis_control& c = kel_power_analysis_control::instance();
    c.bind_cell("analysis_switch", observer);
    c.bind_cell("analysis_type", observer);
}
