#include "ui/10_3_inch/awg/view/kel_awg_param_sel_ind.h"

#include "data/lvgl_interface/kel_btn.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int16_t kBarW = 18, kBarH = 2;
constexpr int16_t kCaptionLift = 3;
} // namespace

kel_awg_param_sel_ind::kel_awg_param_sel_ind(kel_obj* parent, int n) : kel_one_check_btns(parent, n, 0, true) {
    clear_btn_flag(LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_CLICK_FOCUSABLE);
    set_all_btn_images(widget_img_set("mutu_switch/mutu_on.png", "mutu_switch/mutu_on_hold.png",
                                      "mutu_switch/mutu_on_hov.png"),
                       widget_img_set("mutu_switch/mutu_off1.png", "mutu_switch/mutu_off_hold.png",
                                      "mutu_switch/mutu_off_hov.png"));
    set_btn_width(kBarW);
    set_btn_height(kBarH);
    set_btn_gap(2);
    draw_bars();
}

void kel_awg_param_sel_ind::select(int i) {
    set_selected(i);
    draw_bars();
}

void kel_awg_param_sel_ind::draw_bars() {
    for (kel_btn* b : btns) {
        b->stretch_w = b->stretch_h = 0;
        b->set_checked(b->is_checked()); // its state's picture again, unstretched
        b->resize(kBarW, kBarH);
    }
}

kel_awg_param_sel_ind* awg_attach_marker(kel_btn* caption, int count) {
    if (!caption || !caption->obj)
        return nullptr;
    auto* m = new kel_awg_param_sel_ind(caption, count);
    if (m->obj)
        lv_obj_align(m->obj, LV_ALIGN_BOTTOM_MID, 0, -4);
    // The caption moves up by as much as keeps its descenders (q, y, p) off the bars.
    caption->align_label(LV_ALIGN_CENTER, 0, -kCaptionLift);
    return m;
}
