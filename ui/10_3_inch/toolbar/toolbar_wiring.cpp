#include "ui/10_3_inch/toolbar/toolbar_wiring.h"

#include "ui/10_3_inch/toolbar/kel_apps.h"
#include "ui/10_3_inch/display/kel_display.h"
#include "ui/10_3_inch/help/kel_help_win.h"
#include "ui/10_3_inch/meas/kel_meas_app.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/toolbar/kel_shortcut_tool.h"
#include "ui/10_3_inch/toolbar/kel_toolbar_out_btn.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

toolbar_screen_parts toolbar_main_screen_parts() {
    return {
        .create_toolbar = [](kel_obj* bar) -> kel_obj* { return new kel_shortcut_tool(bar); },
        .toolbar_button = toolbar_app_button,
        .toggle_apps = [] { kel_apps::new_del_instance(gScreen()); },
        .toggle_display = [] { kel_display::new_del_instance(gScreen()); },
        .toggle_help = [] { kel_help_win::get_instance(gScreen()); },
    };
}

void connect_toolbar() { get_main_screen_parts().toolbar = toolbar_main_screen_parts(); }
