#include "ui/10_3_inch/awg/view/kel_awg_phase.h"

#include <cmath>
#include <cstdio>

#include "plugins/awg/awg_model.h"
#include "ui/10_3_inch/awg/view/awg_view_modes.h"
#include "ui/10_3_inch/awg/view/kel_awg_output_base.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_spinbox_copy.h"
#include "widgets/kel_wave_plotter.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"

namespace {
#define AWG_PICTURES "/run/media/mmcblk0p7/oscillograph/picture_suc/awg/"
constexpr const char* kBar = AWG_PICTURES "freq_ind.png";
constexpr const char* kMark = AWG_PICTURES "phase.png";
#undef AWG_PICTURES
constexpr uint8_t kGroupDegrees = 12;
constexpr int kShortBar = 22;
} // namespace

kel_awg_phase::kel_awg_phase(kel_obj* parent, uint8_t ch) : kel_widget(parent), channel(ch) {
    if (!obj)
        return;
    set_size(330, 40);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    caption = awg_caption_button(this, "TI_Phase_Name", 0, 0);
    spin = new kel_spinbox_copy(this, 216, 5, 2, -2, kGroupDegrees);
    spin->set_pos(114, 0);
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (c && c->model()) {
        c->model()->ch(channel).phase->bind(spin);
        spin->set_value(c->model()->ch(channel).phase->get());
    }
    keyboard_limits l;
    l.type = 4;
    l.title = get_awg_text("TI_Phase_Name");
    l.def_value = 0;
    l.max_value = 360;
    l.min_value = -360;
    spin->enable_keyboard_input(l, text, sizeof text);
    spin->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_phase::cb_value_change);
    spin->add_event(get_event_keyboard(), this, &kel_awg_phase::cb_keyboard);
    spin->add_event(get_event_update(), this, &kel_awg_phase::cb_update);
    spin->add_event(LV_EVENT_CLICKED, this, &kel_awg_phase::cb_clicked);
    spin->add_event(LV_EVENT_DEFOCUSED, this, &kel_awg_phase::cb_defocused);
    std::printf("output_chanel=%d\r\n", channel);
}

void kel_awg_phase::place_indicator() {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    kel_wave_plotter* p = awg_preview_plotter;
    kel_img* ind = awg_indicator;
    if (!c || !c->model() || !p || !ind)
        return;
    const double phi = c->model()->ch(channel).phase->get();
    const int W = p->get_width(), X = p->get_x(), X2 = X + W;
    const int e = (int)(phi / 360 * W);
    const int w = std::abs(e);
    // A bar from the preview's right edge for a positive phase, from its left edge otherwise;
    // a short one becomes a small mark.
    if (w > kShortBar) {
        ind->set_src(kBar);
        ind->stretch_width(w);
        ind->set_x((int16_t)(phi > 0 ? X2 - e : X));
    } else {
        ind->set_src(kMark);
        ind->stretch_width(w + 20);
        ind->set_x((int16_t)(phi > 0 ? X2 - e - 9 : X - 10));
    }
}

void kel_awg_phase::cb_value_change(kas_event_t*) {
    std::printf("kel_awg_phase::cb_value_change\r");
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_phase((awg_ch_id_t)channel, true, spin->get_value());
}

void kel_awg_phase::cb_keyboard(kas_event_t*) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_phase((awg_ch_id_t)channel, true, spin->get_input_value());
}

void kel_awg_phase::cb_update(kas_event_t*) {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c || !c->model())
        return;
    const double v = c->model()->ch(channel).phase->get();
    if (v != spin->get_value())
        spin->set_value(v);
    place_indicator();
}

void kel_awg_phase::cb_clicked(kas_event_t*) {
    kel_img* ind = awg_indicator;
    kel_wave_plotter* p = awg_preview_plotter;
    if (!ind || !p)
        return;
    ind->set_hidden(false);
    ind->set_y((int16_t)(p->get_y() - 9));
    place_indicator();
}

void kel_awg_phase::cb_defocused(kas_event_t*) {
    if (awg_indicator)
        awg_indicator->set_hidden(true);
}
