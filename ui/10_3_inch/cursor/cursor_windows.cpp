#include "ui/10_3_inch/cursor/cursor_windows.h"

#include <utility>

#include "ui/10_3_inch/area_histogram/kel_area_histo_set.h"
#include "ui/10_3_inch/cursor/kel_cursor_result_monitor.h"
#include "ui/10_3_inch/cursor/kel_cursor_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

cursor_screen_parts cursor_main_screen_parts() {
    return {
        .toggle_cursor = [] { kel_cursor_set::toggle(gScreen()); },
        .toggle_area_histogram = [] { kel_area_histo_set::toggle(gScreen()); },
        .create_result_monitor = [](kel_obj*) {
            new kel_cursor_result_monitor(gScreen()); // lives as long as the screen
        },
    };
}

void connect_cursor_windows() { get_main_screen_parts().cursor = cursor_main_screen_parts(); }
