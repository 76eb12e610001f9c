#include "ui/10_3_inch/decode/decode_windows.h"

#include "ui/10_3_inch/decode/kel_decode_page.h"
#include "ui/10_3_inch/decode/kel_decode_set_view.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_monitor.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "core/mso/main_screen_parts.h"

#include <utility>

std::function<void()>& decode_set_view_toggle() {
    static std::function<void()> toggle;
    return toggle;
}

namespace {
constexpr int kBusApp = 8;
}

void connect_decode_windows() {
    register_event_list_classes();
    register_decode_pages();
    decode_set_view_toggle() = [] { kel_decode_set_view::new_del_instance(gScreen()); };
    main_screen_parts& p = get_main_screen_parts();
    p.app_actions[kBusApp] = [] { kel_decode_set_view::new_del_instance(gScreen()); };
    p.create_monitors_before_bar[main_screen_parts::kDecodeEventListMonitor] = [](kel_obj*) {
        new kel_event_list_dcd_monitor(); // lives as long as the screen
    };
}
