#include "main_screen_watchers.h"

#include <utility>

#include "kel_main_dock_win.h"
#include "kel_speed_show.h"
#include "kel_timebase_mode.h"
#include "main_screen_parts.h"

void connect_main_screen_watchers() {
    auto& p = get_main_screen_parts();
    p.create_monitors_before_bar = [before = std::move(p.create_monitors_before_bar)](kel_obj* screen) {
        if (before)
            before(screen);
        new kel_timebase_mode(); // lives as long as the screen
    };
    auto& d = get_main_dock_links();
    d.create_overlays = [before = std::move(d.create_overlays)](kel_main_dock_win* win) {
        if (before)
            before(win);
        new kel_speed_show(); // lives as long as the screen
    };
}
