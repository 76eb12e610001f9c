#include "data/lvgl_interface/kel_widget.h"

#include "data/lvgl_interface/kel_backdrop.h"

#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/lvgl_interface/kel_style.h"
#include "toolkit/lvgl.h"

kel_widget::kel_widget(kel_obj* parent) { kel_widget::create(parent); }

void kel_widget::create(kel_obj* parent) {
    if (parent && parent->obj) {
        set_lv_obj(lv_img_create(parent->obj), true, true);
        return;
    }
    set_lv_obj(lv_img_create(make_top_backdrop(229)->obj), true, true);
    add_flag(LV_OBJ_FLAG_WIDGET_1);
}

// The overlay is hidden rather than closed when the widget is enabled again: views enable and
// disable their widgets from cell updates, which run under the cell lock, and closing an object
// takes the UI lock, which ranks before it.
void kel_widget::set_disabled(bool disabled) {
    if (!disabled) {
        if (disabled_overlay)
            disabled_overlay->set_hidden(true);
        return;
    }
    if (!obj)
        return;
    update_layout();
    int16_t a[4];
    get_area(a);
    if (!disabled_overlay) {
        disabled_overlay = new kel_img(this, kDisabledPicture);
        disabled_overlay->set_pos(0, 0);
    }
    disabled_overlay->stretch(a[2] - a[0], a[3] - a[1]);
    disabled_overlay->set_hidden(false);
    disabled_overlay->move_foreground();
}

bool kel_widget::is_disabled() const {
    return disabled_overlay && disabled_overlay->obj && !lv_obj_has_flag(disabled_overlay->obj, LV_OBJ_FLAG_HIDDEN);
}

kel_obj* make_top_backdrop(uint8_t opa) {
    lv_obj_t* back = lv_obj_create(lv_disp_get_layer_top(lv_disp_get_default()));
    lv_obj_remove_style_all(back);
    kel_obj* bw = kel_obj_sample::wrap(back);
    lv_obj_set_size(back, LV_PCT(100), LV_PCT(100));
    kel_style s(bw, 0);
    s.set_prop_color(LV_STYLE_BG_COLOR, 0xFF000000u | lv_palette_main(LV_PALETTE_GREY).full);
    s.set_prop_num(LV_STYLE_BG_OPA, opa);
    return bw;
}
