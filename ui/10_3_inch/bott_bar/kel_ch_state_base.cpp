#include "ui/10_3_inch/bott_bar/kel_ch_state_base.h"

#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"
#include "base/panel_keys.h"

#include <cstdio>
#include <string>

kel_ch_state_base::kel_ch_state_base(kel_obj* parent, uint8_t channel)
    : kel_slide_img_base(parent, (std::string(kChannelPicDir) + "ch1/ch1_focus.png").c_str()), ch_id(channel) {
    push();
    scale_label = new kel_label(this, 14, "1V/");
    if (scale_label->obj)
        lv_obj_align(scale_label->obj, LV_ALIGN_TOP_RIGHT, -6, 12);
    if (YControl* y = get_y_controller()) {
        if (YModel* m = y->get_model(channel)) {
            m->bind_scale(scale_label);
            if (channel < 4) {
                m->bind(YCell::Unit, scale_label);
                m->bind(YCell::Probe, scale_label);
            }
        }
        for (int ch = 0; ch < 4; ++ch)
            if (YModel* a = y->get_model(ch)) {
                a->bind(YCell::CoarseEn, scale_label);
                a->bind(YCell::Unit, scale_label);
                a->bind(YCell::Probe, scale_label);
            }
    }
    scale_label->add_event(get_event_update(), this, &kel_ch_state_base::y_scale_update_cb);
    update_scale_text();
}

void kel_ch_state_base::update_scale_text() {
    char text[32] = {};
    if (YControl* y = get_y_controller(); y && y->get_scale_str(ch_id, text, sizeof text))
        scale_label->set_text(text);
    if (scale_label->obj)
        lv_obj_align(scale_label->obj, LV_ALIGN_TOP_RIGHT, -6, 12);
}

void kel_ch_state_base::y_scale_update_cb(kas_event_t*) {
    std::printf("\n\n ch_id = %d void kel_ch_state_base::y_scale_update_cb(kas_event_t *e) \n\n", ch_id);
    update_scale_text();
}

bool kel_ch_state_base::on_scroll(uint8_t button, int16_t x, int16_t y) {
    if (!obj)
        return false;
    int16_t a[4];
    get_coords_raw(a);
    if (!(x > a[0] && x < a[2] && y > a[1] && y < a[3]))
        return false;
    YControl* yc = get_y_controller();
    if (yc && button == KAE_KEY_STEP_UP)
        yc->adjust_scale(ch_id, -1);
    else if (yc && button == KAE_KEY_STEP_DOWN)
        yc->adjust_scale(ch_id, 1);
    return true;
}
