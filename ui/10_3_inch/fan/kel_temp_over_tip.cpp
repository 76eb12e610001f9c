#include "ui/10_3_inch/fan/kel_temp_over_tip.h"

#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"

kel_temp_over_tip::kel_temp_over_tip() : kel_window(gScreen(), kWindowTitleHeight, "DEFAULT_SET", true, true, true) {
    set_size(560, 240);
    center();
    set_title("");
    // The section is shared with the default-setup window, whose rows 0..4 come first.
    text = new kel_label(background, 20, row_text(5));
    if (text->obj) {
        lv_obj_set_width(text->obj, 520);
        lv_label_set_long_mode(text->obj, LV_LABEL_LONG_WRAP);
        lv_obj_set_style_text_align(text->obj, LV_TEXT_ALIGN_CENTER, 0);
        lv_obj_align(text->obj, LV_ALIGN_TOP_MID, 0, 30);
    }
}
