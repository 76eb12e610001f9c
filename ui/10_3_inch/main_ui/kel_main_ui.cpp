#include "ui/10_3_inch/main_ui/kel_main_ui.h"

#include <cstdio>

#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_dock_window.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/lvgl_interface/kel_style.h"
#include "ui/10_3_inch/main_ui/kel_top_bar.h"
#include "widgets/kel_window.h"
#include "ui/10_3_inch/main_ui/kel_wave_pos_size_monitor.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "data/language/utility_basic_control.h"

kel_main_ui* main_ui_instance = nullptr;
lv_obj_t* boot_logo_obj = nullptr;

kel_main_ui::kel_main_ui() { init_screen(); }

void kel_main_ui::init_screen() {
    set_lv_obj(lv_disp_get_scr_act(lv_disp_get_default()), true, true);
    kel_obj* screen = gScreen();
    kel_style(screen, 0).set_prop_color(LV_STYLE_BG_COLOR, 0xFF000000);
    kel_style(screen, 0).set_prop_num(LV_STYLE_BG_OPA, 0);
    screen->add_event(LV_EVENT_KEY, this, &kel_main_ui::cb_key_enent);
    screen->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    top_bar = new kel_top_bar(screen);
    top_bar->set_pos(0, 0);
    utility_basic_control::instance().bind_language(screen);
    screen->add_event(get_event_update(), this, &kel_main_ui::cb_screen_update);
    auto& p = get_main_screen_parts();
    new kel_main_dock_win();
    create_monitors_before_bar(p, screen);
    if (p.bott_bar.create_bar)
        bott_bar = p.bott_bar.create_bar(screen);
    if (p.factory.create_cali_tips)
        p.factory.create_cali_tips();
    create_monitors_after_bar(p, screen);
    new kel_wave_pos_size_monitor(this);
    // Windows that fit between the bars are centred between them.
    lv_obj_update_layout(screen->obj);
    const int16_t first = top_bar ? static_cast<int16_t>(top_bar->get_y2() + 1) : 0;
    const int16_t last = static_cast<int16_t>(bott_bar ? bott_bar->get_y() - 1 : lv_obj_get_height(screen->obj) - 1);
    set_window_work_rows(first, last);
}

void kel_main_ui::cb_screen_update(kas_event_t*) {
    if (auto& u = get_main_screen_parts().utility; u.rebuild_if_open)
        u.rebuild_if_open();
}

void kel_main_ui::cb_key_enent(kas_event_t* e) {
    if (auto& f = get_main_screen_parts().factory; f.keyboard_test_state && f.keyboard_test_state() != 0)
        return; // the keyboard self-test owns the keys
    lv_indev_t* in = lv_indev_get_act();
    const uint32_t key = in ? lv_indev_get_key(in) : lv_event_get_key(e);
    lv_group_t* g = lv_group_get_default();
    const bool focused = g && lv_event_get_target(e) == lv_group_get_focused(g);
    if (focused) {
        printf("key_value = %d\r\n", (int)(key & 0xFFFF));
        printf("key_speed = %d\r\n", (int)(key >> 16));
    }
    dispatch_key(key, focused);
}

void kel_main_ui::dispatch_key(uint32_t key, bool to_focused) {
    if (to_focused && focus_win)
        focus_win->handle_key(key);
    handle_key(key);
    if (top_bar)
        top_bar->handle_key(key);
    if (auto& b = get_main_screen_parts().bott_bar; b.handle_key)
        b.handle_key((uint16_t)(key & 0xFFFF));
}

void create_main_ui() {
    if (boot_logo_obj) {
        lv_obj_del(boot_logo_obj);
        boot_logo_obj = nullptr;
    }
    main_ui_instance = new kel_main_ui();
    printf("kel_main_ui++++++++++++++++++++++++\r\n");
}
