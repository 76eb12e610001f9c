#include "data/lvgl_interface/kel_style.h"

#include "base/console_log.h"
#include "data/lvgl_interface/kel_obj.h"

kel_style::kel_style(kel_obj* o, int sel) {
    if (!o) {
        ERROR_PRINT("pObj is null\n");
        return;
    }
    if (!o->obj)
        return;
    obj = o;
    selector = sel;
    style = _lv_obj_get_local_style(o->obj, (lv_style_selector_t)sel);
}

kel_style::kel_style(lv_style_t* s) {
    if (!s) {
        ERROR_PRINT("style is null\n");
        return;
    }
    style = s;
}

void kel_style::set_prop(lv_style_prop_t prop, lv_style_value_t value) {
    if (!style)
        return;
    lv_style_set_prop(style, prop, value);
    if (obj && obj->obj)
        lv_obj_refresh_style(obj->obj, (lv_style_selector_t)selector, prop);
}

void kel_style::set_prop_num(lv_style_prop_t prop, int32_t v) {
    lv_style_value_t val;
    memset(&val, 0, sizeof val);
    val.num = v;
    set_prop(prop, val);
}

void kel_style::set_prop_color(lv_style_prop_t prop, uint32_t argb) {
    lv_style_value_t val;
    memset(&val, 0, sizeof val);
    val.color.full = argb;
    set_prop(prop, val);
}

void kel_style::set_prop_ptr(lv_style_prop_t prop, const void* p) {
    lv_style_value_t val;
    memset(&val, 0, sizeof val);
    val.ptr = p;
    set_prop(prop, val);
}

void kel_style::set_raw(lv_style_prop_t prop, int32_t v) {
    if (!style)
        return;
    lv_style_value_t val;
    memset(&val, 0, sizeof val);
    val.num = v;
    lv_style_set_prop(style, prop, val);
}

void kel_style::set_pad(int16_t left, int16_t right, int16_t top, int16_t bottom) {
    set_raw(LV_STYLE_PAD_LEFT, left);
    set_raw(LV_STYLE_PAD_RIGHT, right);
    set_raw(LV_STYLE_PAD_TOP, top);
    set_raw(LV_STYLE_PAD_BOTTOM, bottom);
}
void kel_style::set_pad_hor(int16_t left, int16_t right) {
    set_raw(LV_STYLE_PAD_LEFT, left);
    set_raw(LV_STYLE_PAD_RIGHT, right);
}
void kel_style::set_pad_ver(int16_t top, int16_t bottom) {
    set_raw(LV_STYLE_PAD_TOP, top);
    set_raw(LV_STYLE_PAD_BOTTOM, bottom);
}
void kel_style::set_size(int16_t width, int16_t height) {
    set_raw(LV_STYLE_WIDTH, width);
    set_raw(LV_STYLE_HEIGHT, height);
}
void kel_style::set_pos(int16_t x, int16_t y) {
    set_raw(LV_STYLE_X, x);
    set_raw(LV_STYLE_Y, y);
}
