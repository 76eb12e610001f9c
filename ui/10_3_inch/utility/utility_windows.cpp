#include "ui/10_3_inch/utility/utility_windows.h"


#include <utility>

#include "ui/10_3_inch/main_ui/default_setup.h"
#include "base/global_mutexes.h"
#include "board/api/gpio_platform.h"
#include "ui/10_3_inch/utility/kel_factory_restore_dialog_win.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/utility/kel_power_on_watch.h"
#include "ui/10_3_inch/utility/kel_powerctl_dialog_win.h"
#include "ui/10_3_inch/utility/kel_system_upgrade.h"
#include "plugins/utility/kel_utility_control.h"
#include "ui/10_3_inch/utility/kel_utility_net_pages.h"
#include "ui/10_3_inch/utility/kel_utility_pages.h"
#include "ui/10_3_inch/utility/kel_utility_small_pages.h"
#include "ui/10_3_inch/utility/kel_utility_set.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "core/utils/power_control.h"
#include "plugins/web/web_control.h"

namespace {
constexpr int kBasicEntry = 0, kLanEntry = 1, kWifiEntry = 2, kFrpEntry = 3, kSquareEntry = 4, kRearEntry = 5, kSelfTestEntry = 6, kAutoCalEntry = 7,
              kAboutEntry = 8, kAutoSetEntry = 9, kUpgradeEntry = 10, kQuickEntry = 11;
} // namespace

FactoryRestoreLinks factory_restore_program_links() { return {.reset_web_password = web_password_reset}; }

UtilityWindowLinks utility_window_program_links() {
    UtilityWindowLinks l;
    l.make_page[kBasicEntry] = [](kel_obj* c) -> kel_utility* { return new kel_utility_basic_set(c); };
    l.make_page[kLanEntry] = [](kel_obj* c) -> kel_utility* { return new kel_utility_lan_set(c); };
    l.make_page[kFrpEntry] = [](kel_obj* c) -> kel_utility* { return new kel_utility_frp_set(c); };
    l.make_page[kAutoCalEntry] = [](kel_obj* c) -> kel_utility* { return new kel_utility_auto_cal(c); };
    l.make_page[kAboutEntry] = [](kel_obj* c) -> kel_utility* { return new kel_utility_about(c); };
    l.make_page[kAutoSetEntry] = [](kel_obj* c) -> kel_utility* { return new kel_utility_auto_set(c); };
    l.make_page[kSquareEntry] = [](kel_obj* c) -> kel_utility* { return new kel_utility_square_select(c); };
    l.make_page[kRearEntry] = [](kel_obj* c) -> kel_utility* { return new kel_utility_rear_panel(c); };
    l.make_page[kSelfTestEntry] = [](kel_obj* c) -> kel_utility* { return new kel_utility_self_inspect(c); };
    l.make_page[kUpgradeEntry] = [](kel_obj* c) -> kel_utility* { return new kel_system_upgrade(c); };
    l.make_page[kQuickEntry] = [](kel_obj* c) -> kel_utility* { return new kel_utility_quick(c); };
    // The Wi-Fi page is offered on the board type that has the adapter.
    l.device_type = [] { return get_device_type(); };
    return l;
}

default_setup_utility_steps utility_default_steps() {
    return {.restore_tunnel_config = frp_config_restore_default};
}

utility_screen_parts utility_main_screen_parts() {
    return {
        .toggle_utility = [] { kel_utility_set::new_del_instance(gScreen()); },
        .create_power_on_watch = [](kel_obj* screen) {
            new kel_power_on_watch(screen); // lives as long as the screen
        },
        .rebuild_if_open = [] { kel_utility_set::renew_instance(gScreen()); },
        .quick_mode = [] { return (int)kel_utility_control::instance().get_quick_mode(); },
    };
}

void connect_utility_windows() {
    // The reader thread calls it with "mtx_lvgl" held.
    PowerControl::instance().set_power_off_dialog_opener([] { kel_powerctl_dialog_win::new_instance(); });
    factory_restore_links() = factory_restore_program_links();
    get_default_setup_utility_steps() = utility_default_steps();

    utility_window_links() = utility_window_program_links();

    get_main_screen_parts().utility = utility_main_screen_parts();
}
