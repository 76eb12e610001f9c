#include "kel_awg_param_sel_ind.h"

#include "lvgl.h"

kel_awg_param_sel_ind::kel_awg_param_sel_ind(kel_obj* parent, int n) : kel_one_check_btns(parent, n, 0, true) {
    clear_btn_flag(LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_CLICK_FOCUSABLE);
    set_all_btn_images(widget_img_set("mutu_switch/mutu_on.png", "mutu_switch/mutu_on_hold.png",
                                      "mutu_switch/mutu_on_hov.png"),
                       widget_img_set("mutu_switch/mutu_off1.png", "mutu_switch/mutu_off_hold.png",
                                      "mutu_switch/mutu_off_hov.png"));
    set_btn_width(18);
    set_btn_height(2);
    set_btn_gap(2);
}

kel_awg_param_sel_ind* awg_attach_marker(kel_obj* caption, int count) {
    if (!caption || !caption->obj)
        return nullptr;
    auto* m = new kel_awg_param_sel_ind(caption, count);
    if (m->obj)
        lv_obj_align(m->obj, LV_ALIGN_BOTTOM_MID, 0, -4);
    return m;
}
