#include "ui/10_3_inch/cursor/cursor_windows.h"

#include <utility>

#include "ui/10_3_inch/area_histogram/kel_area_histo_set.h"
#include "ui/10_3_inch/cursor/kel_cursor_result_monitor.h"
#include "ui/10_3_inch/cursor/kel_cursor_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "core/mso/main_screen_parts.h"

namespace {
constexpr int kCursorApp = 1, kHistogramApp = 6;
}

void connect_cursor_windows() {
    main_screen_parts& p = get_main_screen_parts();
    p.create_monitors_after_bar[main_screen_parts::kCursorResultMonitor] = [](kel_obj*) {
        new kel_cursor_result_monitor(gScreen()); // lives as long as the screen
    };
    p.app_actions[kCursorApp] = [] { kel_cursor_set::toggle(gScreen()); };
    p.app_actions[kHistogramApp] = [] { kel_area_histo_set::toggle(gScreen()); };
}
