// The TRIGGER window and the trigger overlays joined to the main screen.
#include <utility>

#include "core/wave_display/wave_window/WaveWindow.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "ui/10_3_inch/trigger/kel_trigger_area_draw.h"
#include "ui/10_3_inch/trigger/kel_trigger_area_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/trigger/kel_trigger_set_view.h"
#include "ui/10_3_inch/trigger/kel_trigger_slew_rate.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "ui/10_3_inch/trigger/trigger_area_geometry.h"
#include "ui/10_3_inch/trigger/trigger_views.h"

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
    creat_trigger_area_draw(parent, 0);
    creat_trigger_area_draw(parent, 1);
}

void area_drawn(int x0, int y0, int x1, int y1) {
    kel_main_dock_win* win = slot().host;
    if (!win)
        return;
    kel_obj* parent = win->get_background() ? static_cast<kel_obj*>(win->get_background()) : win;
    creat_trigger_area_set(parent, x0, y0, x1, y1, 0, 0);
}

void layout_trigger_overlays(kel_main_dock_win* win) {
    if (slot().host == win && slot().badge)
        slot().badge->place(win->overlay_rect);
    if (slot().host == win)
        refresh_area_draws();
}
} // namespace

// The region-trigger zones are drawn over the first layer of the window's waveform.
bool trigger_main_window_area_size(int* w, int* h) {
    kel_main_dock_win* win = slot().host;
    if (!win)
        return false;
    const WaveLayer l0 = win->wave_win ? win->wave_win->layer(0) : WaveLayer{};
    *w = l0.active ? l0.width : win->wave_w;
    *h = l0.active ? l0.height : win->wave_h;
    return true;
}

trigger_screen_parts trigger_main_screen_parts() {
    return {.toggle_window = [] { kel_trigger_set_view::new_del_instance(gScreen()); }};
}

trigger_dock_links trigger_dock_program_links() {
    return {
        .set_trigger_area = area_drawn,
        .create_overlay = create_trigger_overlays,
        .layout_overlay = layout_trigger_overlays,
    };
}

void connect_trigger_ui() {
    register_trigger_views();
    get_trigger_dock_links() = trigger_dock_program_links();
    get_main_screen_parts().trigger = trigger_main_screen_parts();
}
