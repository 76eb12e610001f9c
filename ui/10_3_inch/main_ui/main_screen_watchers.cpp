#include "ui/10_3_inch/main_ui/main_screen_watchers.h"

#include <utility>

#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "widgets/kel_drop_btn.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "widgets/kel_speed_show.h"
#include "ui/10_3_inch/dock/kel_xy_dock_win.h"
#include "widgets/logic_analyzer_links.h"
#include "usr_lib/window_services.h"

main_ui_dock_links main_ui_dock_program_links() {
    return {
        .create_overlay = [](kel_main_dock_win*) {
            new kel_speed_show(); // lives as long as the screen
        },
        .layout_overlay = nullptr,  // the speed readout is placed once, when created
    };
}

XyWindowFactory xy_window_links() {
    return {.make = []() -> kel_window* { return new kel_xy_dock_win(); }};
}

void connect_main_screen_watchers() {
    xy_window_factory() = xy_window_links();
    get_main_ui_dock_links() = main_ui_dock_program_links();
    // A press inside an open drop list belongs to the list, not to the window under it.
    get_drop_list_services() = drop_list_program_services();
}

logic_analyzer_links logic_analyzer_program_links() {
    return {
        .get_la_active = [](int la) {
            Logic_Analyzer_Control* c = get_logic_analyzer_control();
            return c && c->get_la_active(la);
        },
        .bind_la_active = [](int la, kel_obj* o) {
            if (Logic_Analyzer_Control* c = get_logic_analyzer_control())
                c->bind_la_active(la, o);
        },
    };
}

void connect_source_picker() { get_logic_analyzer_links() = logic_analyzer_program_links(); }
