#include "ui/10_3_inch/search/search_windows.h"

#include "ui/10_3_inch/search/kel_event_list_search_monitor.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "ui/10_3_inch/search/kel_mark_list_monitor.h"
#include "ui/10_3_inch/search/kel_mark_set_view.h"
#include "ui/10_3_inch/search/kel_navigation_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/search/kel_search_cnt_view.h"
#include "ui/10_3_inch/search/kel_search_set_view.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

#include <memory>
#include <utility>

search_screen_parts search_main_screen_parts() {
    return {
        .toggle_search = [] { kel_search_set_view::new_del_instance(gScreen()); },
        .toggle_navigation = [] { kel_navigation_set::new_del_instance(gScreen()); },
        .toggle_marks = [] { kel_mark_set_view::new_del_instance(gScreen()); },
        .create_event_list_monitor = [](kel_obj*) {
            new kel_event_list_search_monitor(); // lives as long as the screen
        },
        .create_mark_list_monitor = [](kel_obj*) {
            new kel_mark_list_monitor(); // lives as long as the screen
        },
    };
}

void connect_search_windows() {
    get_main_screen_parts().search = search_main_screen_parts();

    get_search_dock_links() = search_dock_program_links();
}

search_dock_links search_dock_program_links() {
    auto box = std::make_shared<kel_search_cnt_view*>(nullptr);
    return {
        .create_overlay = [box](kel_main_dock_win* win) {
            kel_obj* bg = win->get_background() ? static_cast<kel_obj*>(win->get_background()) : win;
            *box = new kel_search_cnt_view(bg); // lives as long as the window
        },
        .layout_overlay = [box](kel_main_dock_win* win) {
            if (!*box)
                return;
            const std::int16_t* r = win->overlay_rect;
            const std::int16_t area[4] = {r[0], r[1], static_cast<std::int16_t>(r[0] + r[2]),
                                          static_cast<std::int16_t>(r[1] + r[3])};
            (*box)->place(area);
        },
    };
}
