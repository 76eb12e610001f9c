#include "data/lvgl_interface/kel_label.h"

#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_style.h"
#include "toolkit/lvgl.h"

kel_label::kel_label(kel_obj* parent) : kel_label(parent, 16, nullptr) {}

kel_label::kel_label(kel_obj* parent, uint16_t size) : kel_label(parent, size, nullptr) {}

kel_label::kel_label(kel_obj* parent, uint16_t size, const char* text) {
    create(parent);
    set_font_size(size);
    if (text)
        set_text(text);
}

kel_label::kel_label(lv_obj_t* parent, uint16_t size, const char* text) {
    create_on(parent);
    set_font_size(size);
    if (text)
        set_text(text);
}

void kel_label::create(kel_obj* parent) { create_on(parent ? parent->obj : nullptr); }

void kel_label::create_on(lv_obj_t* parent) {
    set_lv_obj(lv_label_create(parent ? parent : lv_scr_act()), true, true);
    set_text_color(0xFFFFFFFF);
}

void kel_label::set_text(const char* text) {
    if (obj)
        lv_label_set_text(obj, text);
}

int16_t kel_label::get_text_width() {
    if (!obj)
        return 0;
    const char* t = lv_label_get_text(obj);
    if (!t)
        return 0;
    const lv_font_t* f = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    lv_coord_t ls = lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN);
    return lv_txt_get_width(t, (uint32_t)strlen(t), f, ls, LV_TEXT_FLAG_NONE);
}

void kel_label::set_font_size(uint16_t size) {
    lv_font_t* f = kasv_font_manager::instance().get_font(kSystemFontFile, size, 0);
    if (!f)
        return;
    kel_style(this, 0).set_prop_ptr(LV_STYLE_TEXT_FONT, f);
}

void kel_label::set_text_color(uint32_t argb) { kel_style(this, 0).set_prop_color(LV_STYLE_TEXT_COLOR, argb); }

void kel_label::set_text_rgb(uint32_t rgb) { set_text_color(0xFF000000u | (rgb & 0xFFFFFF)); }
