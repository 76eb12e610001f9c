#include "power_analysis_windows.h"

#include <utility>

#include "kel_obj_sample.h"
#include "kel_power_analysis_set.h"
#include "kel_power_analysis_window_monitor.h"
#include "main_screen_parts.h"
#include "meas_app_links.h"

namespace {
constexpr int kPowerAnalysisApp = 13;
}

void connect_power_analysis_windows() {
    main_screen_parts& p = get_main_screen_parts();
    // After the timebase-mode object, before the mark-list monitor.
    p.create_monitors_before_bar = [before = std::move(p.create_monitors_before_bar)](kel_obj* screen) {
        if (before)
            before(screen);
        new kel_power_analysis_window_monitor(); // lives as long as the screen
    };
    p.app_actions[kPowerAnalysisApp] = [] { kel_power_analysis_set::new_del_instance(gScreen()); };
    // The measurement trend window and the power items' result tiles open it too.
    get_meas_app_links().toggle_power_analysis_set = [] { kel_power_analysis_set::toggle(gScreen()); };
}
