#include "data/lvgl_interface/kel_color_wheel.h"

#include "data/lvgl_interface/kel_style.h"
#include "toolkit/lvgl.h"

kel_color_wheel::kel_color_wheel(kel_obj* parent) {
    if (!parent || !parent->obj)
        return;
    set_lv_obj(lv_colorwheel_create(parent->obj, true), true, true);
    lv_colorwheel_set_mode_fixed(obj, true);
    kel_style(this, 0).set_prop_num(LV_STYLE_ARC_WIDTH, 100);
}

uint32_t kel_color_wheel::get_rgb() { return obj ? lv_colorwheel_get_rgb(obj).full & 0xFFFFFF : 0; }
