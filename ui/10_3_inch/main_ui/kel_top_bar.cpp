#include "ui/10_3_inch/main_ui/kel_top_bar.h"

#include <filesystem>

#include "ui/10_3_inch/main_ui/kel_home_shortcut.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "base/panel_keys.h"
#include "platform/sys_path.h"

kel_top_bar::kel_top_bar(kel_obj* parent) : kel_img(parent, kTopBarBg) {
    spare = nullptr;
    if (obj) {
        lv_obj_set_flex_flow(obj, LV_FLEX_FLOW_ROW);
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    }
    create_items();
}

const char* kel_top_bar::logo_path() {
    std::error_code ec;
    // Any file type counts, a directory included.
    return std::filesystem::exists(osc::sys_path(kLogoPic), ec) ? kLogoPic : kCustomizedLogoPic;
}

void kel_top_bar::create_items() {
    logo = new kel_img(this, logo_path());
    auto& p = get_main_screen_parts();
    if (p.top_bar.create_acq_state)
        acq_state = p.top_bar.create_acq_state(this);
    if (p.top_bar.create_h_button)
        h_button = p.top_bar.create_h_button(this);
    if (p.top_bar.create_a_button)
        a_button = p.top_bar.create_a_button(this);
    if (p.top_bar.create_t_button)
        t_button = p.top_bar.create_t_button(this);
    if (p.toolbar.create_toolbar)
        toolbar = p.toolbar.create_toolbar(this);
    apps = new kel_home_shortcut(gScreen());
    apps->set_pos(968, 0);
}

kel_obj* kel_top_bar::handle_key(uint32_t key_value) {
    auto& p = get_main_screen_parts();
    int app = -1;
    auto tool = [&](int id) -> kel_obj* {
        app = id;
        return p.toolbar.toolbar_button ? p.toolbar.toolbar_button(id) : nullptr;
    };
    kel_obj* target = nullptr;
    switch (key_value & 0xFF) {
    case KAE_KEY_UTILITY: target = tool(17); break;
    case KAE_KEY_BUS: target = tool(8); break; // decode
    case KAE_KEY_MEASURE: target = tool(0); break;
    case KAE_KEY_CURSOR: target = tool(1); break;
    case KAE_KEY_TRIGGER_MENU: target = t_button; break;
    case KAE_KEY_SEARCH: target = tool(7); break;
    case KAE_KEY_REF: target = tool(5); break;
    case KAE_KEY_HORIZONTAL_MENU: target = h_button; break;
    case KAE_KEY_STORAGE: target = tool(15); break;
    default: return nullptr;
    }
    const std::function<void()>* action = main_screen_app_action(p, app);
    if (target)
        target->send_event(LV_EVENT_CLICKED, nullptr);
    else if (action && *action)
        (*action)();
    else if ((key_value & 0xFF) == KAE_KEY_TRIGGER_MENU && p.trigger.toggle_window)
        p.trigger.toggle_window();
    return target;
}
