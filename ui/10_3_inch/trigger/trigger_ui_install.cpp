// The TRIGGER window and the trigger overlays joined to the main screen.
#include <utility>

#include "kel_main_dock_win.h"
#include "kel_obj_sample.h"
#include "kel_trigger_set_view.h"
#include "kel_trigger_slew_rate.h"
#include "lvgl.h"
#include "main_screen_parts.h"
#include "trigger_views.h"

namespace {
// The badge of the main waveform window that exists now (null before it, and after the
// window is gone).
struct overlay_slot {
    kel_main_dock_win* host = nullptr;
    kel_trigger_slew_rate* badge = nullptr;
};
overlay_slot& slot() {
    static overlay_slot s;
    return s;
}

void badge_deleted(lv_event_t* e) {
    if (slot().badge && slot().badge->obj == lv_event_get_target(e))
        slot() = overlay_slot{};
}

void create_trigger_overlays(kel_main_dock_win* win) {
    kel_obj* parent = win->get_background() ? static_cast<kel_obj*>(win->get_background()) : win;
    auto* badge = new kel_trigger_slew_rate(parent);
    if (badge->obj) {
        lv_obj_add_flag(badge->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
        lv_obj_add_event_cb(badge->obj, badge_deleted, LV_EVENT_DELETE, nullptr);
    }
    slot() = overlay_slot{win, badge};
}

void layout_trigger_overlays(kel_main_dock_win* win) {
    if (slot().host == win && slot().badge)
        slot().badge->place(win->overlay_rect);
}
} // namespace

void connect_trigger_ui() {
    register_trigger_views();
    auto& d = get_main_dock_links();
    d.create_overlays = [before = std::move(d.create_overlays)](kel_main_dock_win* win) {
        if (before)
            before(win);
        create_trigger_overlays(win);
    };
    d.layout_overlays = [before = std::move(d.layout_overlays)](kel_main_dock_win* win) {
        if (before)
            before(win);
        layout_trigger_overlays(win);
    };
    get_main_screen_parts().toggle_trigger_window = [] { kel_trigger_set_view::new_del_instance(gScreen()); };
}
