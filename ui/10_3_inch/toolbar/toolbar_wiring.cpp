#include "ui/10_3_inch/toolbar/toolbar_wiring.h"

#include "ui/10_3_inch/toolbar/kel_apps.h"
#include "ui/10_3_inch/display/kel_display.h"
#include "ui/10_3_inch/help/kel_help_win.h"
#include "ui/10_3_inch/meas/kel_meas_app.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/toolbar/kel_shortcut_tool.h"
#include "ui/10_3_inch/toolbar/kel_toolbar_out_btn.h"
#include "core/mso/main_screen_parts.h"

namespace {
// Application ids of the windows joined here.
constexpr int kDisplayApp = 16, kHelpApp = 18;
} // namespace

void connect_toolbar() {
    main_screen_parts& p = get_main_screen_parts();
    p.create_toolbar = [](kel_obj* bar) -> kel_obj* { return new kel_shortcut_tool(bar); };
    p.toolbar_button = [](int id) -> kel_obj* {
        auto& b = shortcut_btns();
        return id >= 0 && static_cast<std::size_t>(id) < b.size() ? b[static_cast<std::size_t>(id)] : nullptr;
    };
    p.toggle_apps = [] { kel_apps::new_del_instance(gScreen()); };
    p.app_actions[kDisplayApp] = [] { kel_display::new_del_instance(gScreen()); };
    p.app_actions[kHelpApp] = [] { kel_help_win::get_instance(gScreen()); };
}
