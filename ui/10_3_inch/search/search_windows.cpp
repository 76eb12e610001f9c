#include "ui/10_3_inch/search/search_windows.h"

#include "ui/10_3_inch/search/kel_event_list_search_monitor.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "ui/10_3_inch/search/kel_mark_list_monitor.h"
#include "ui/10_3_inch/search/kel_mark_set_view.h"
#include "ui/10_3_inch/search/kel_navigation_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/search/kel_search_cnt_view.h"
#include "ui/10_3_inch/search/kel_search_set_view.h"
#include "core/mso/main_screen_parts.h"

#include <memory>
#include <utility>

namespace {
constexpr int kSearchApp = 7, kNavigationApp = 9, kMarkApp = 11;
} // namespace

void connect_search_windows() {
    main_screen_parts& p = get_main_screen_parts();
    p.app_actions[kSearchApp] = [] { kel_search_set_view::new_del_instance(gScreen()); };
    p.app_actions[kNavigationApp] = [] { kel_navigation_set::new_del_instance(gScreen()); };
    p.app_actions[kMarkApp] = [] { kel_mark_set_view::new_del_instance(gScreen()); };
    // The search event list follows the decode lists; the mark list comes after it.
    p.create_monitors_before_bar[main_screen_parts::kSearchEventListMonitor] = [](kel_obj*) {
        new kel_event_list_search_monitor(); // lives as long as the screen
    };
    p.create_monitors_before_bar[main_screen_parts::kMarkListMonitor] = [](kel_obj*) {
        new kel_mark_list_monitor(); // lives as long as the screen
    };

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
