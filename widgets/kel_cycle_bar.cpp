#include "widgets/kel_cycle_bar.h"

#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

#include <mutex>

namespace {
kel_cycle_bar* g_bar = nullptr;

void spin(void*, int32_t) {
    int r = kel_cycle_bar::rotation + 10;
    if (r > 360)
        r = 0;
    kel_cycle_bar::rotation = static_cast<int16_t>(r);
    if (g_bar && g_bar->arc)
        lv_arc_set_rotation(g_bar->arc, static_cast<uint16_t>(r));
}
} // namespace

int16_t kel_cycle_bar::rotation = 270;

kel_cycle_bar* open_cycle_bar() { return g_bar; }

kel_cycle_bar* create_cycle_bar(kel_obj*, const char* title, const char* text, uint32_t mode) {
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    if (g_bar)
        return g_bar;
    g_bar = new kel_cycle_bar(gScreen(), title, text, mode);
    return g_bar;
}

kel_cycle_bar::kel_cycle_bar(kel_obj* parent, const char* title, const char* t, uint32_t m)
    : kel_window(parent, kWindowTitleHeight, "", true, true, true), mode(m), text(t ? t : "") {
    set_size(500, 250);
    set_title(title ? title : "");
    if (obj) {
        // A transparent backdrop over the whole screen takes the presses outside the window.
        lv_obj_t* backdrop = lv_obj_create(lv_layer_top());
        lv_obj_remove_style_all(backdrop);
        lv_obj_set_size(backdrop, LV_PCT(100), LV_PCT(100));
        lv_obj_set_style_bg_color(backdrop, lv_palette_main(LV_PALETTE_GREY), 0);
        lv_obj_set_style_bg_opa(backdrop, 0, 0);
        lv_obj_add_flag(backdrop, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_flag(obj, LV_OBJ_FLAG_WIDGET_1);
        lv_obj_set_parent(obj, backdrop);
    }
    if (background && background->obj) {
        arc = lv_arc_create(background->obj);
        lv_arc_set_rotation(arc, 270);
        lv_arc_set_bg_angles(arc, 0, 360);
        lv_arc_set_value(arc, 25);
        lv_obj_remove_style(arc, nullptr, LV_PART_KNOB);
        lv_obj_clear_flag(arc, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_align(arc, LV_ALIGN_LEFT_MID, 20, 0);
        lv_obj_set_style_arc_color(arc, lv_color_hex(0x22232A), LV_PART_MAIN);
        lv_obj_set_style_arc_opa(arc, 255, LV_PART_MAIN);
        lv_obj_update_layout(arc);
        text_label = new kel_label(background, 20, text.c_str());
        text_label->set_width(300);
        if (text_label->obj) {
            lv_label_set_long_mode(text_label->obj, LV_LABEL_LONG_WRAP);
            lv_obj_align(text_label->obj, LV_ALIGN_LEFT_MID, static_cast<lv_coord_t>(lv_obj_get_x2(arc) + 40), 0);
        }
        if (mode == 0) {
            lv_anim_t a;
            lv_anim_init(&a);
            lv_anim_set_var(&a, arc);
            lv_anim_set_values(&a, 0, 100);
            lv_anim_set_time(&a, 1000);
            lv_anim_set_repeat_delay(&a, 10);
            lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
            lv_anim_set_exec_cb(&a, spin);
            lv_anim_start(&a);
        }
    }
    center();
    hide_close_btn();
    hide_help_btn();
    // Counted: a message box still open when this closes keeps the keys locked.
    key_lock_acquire();
}

void kel_cycle_bar::on_delete(kas_event_t* e) {
    if (g_bar == this)
        g_bar = nullptr;
    if (arc)
        lv_anim_del(arc, nullptr);
    arc = nullptr;
    kel_window::on_delete(e);
}

kel_cycle_bar::~kel_cycle_bar() {
    if (g_bar == this)
        g_bar = nullptr;
    key_lock_release();
}
