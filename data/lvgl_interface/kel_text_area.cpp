#include "data/lvgl_interface/kel_text_area.h"

#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_style.h"
#include "toolkit/lvgl.h"

kel_text_area::kel_text_area(kel_obj* parent) : kel_text_area(parent ? parent->obj : nullptr) {}

kel_text_area::kel_text_area(lv_obj_t* parent) {
    create_on(parent);
    lv_font_t* f = kasv_font_manager::instance().get_font(kSystemFontFile, 16, 0);
    if (f)
        kel_style(this, 0).set_prop_ptr(LV_STYLE_TEXT_FONT, f);
}

void kel_text_area::create(kel_obj* parent) { create_on(parent ? parent->obj : nullptr); }

void kel_text_area::create_on(lv_obj_t* parent) {
    set_lv_obj(lv_textarea_create(parent ? parent : lv_scr_act()), true, true);
    kel_style s(this, 0);
    s.set_prop_color(LV_STYLE_TEXT_COLOR, 0xFFFFFFFF);
    s.set_prop_num(LV_STYLE_BG_OPA, 0);
    s.set_pad(0, 0, 0, 0);
    s.set_prop_num(LV_STYLE_RADIUS, 0);
    s.set_prop_num(LV_STYLE_BORDER_WIDTH, 0);
    s.set_prop_num(LV_STYLE_OUTLINE_WIDTH, 0);
    s.set_prop_color(LV_STYLE_OUTLINE_COLOR, 0xFF343434);
    refresh_style();
    bind_scroll();
}

void kel_text_area::set_text(const char* text) {
    if (!obj)
        return;
    lv_textarea_set_text(obj, text ? text : "");
    lv_obj_scroll_to_y(obj, 0, LV_ANIM_OFF);
}
