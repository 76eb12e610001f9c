#include "ui/10_3_inch/awg/view/kel_awg_sweep_type.h"

#include "plugins/awg/awg_model.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"

namespace {
struct texts {
    const char* items[2];
};
texts items() { return {{get_awg_text("SWEEP_LINE"), get_awg_text("SWEEP_LOG")}}; }
} // namespace

kel_awg_sweep_type::kel_awg_sweep_type(kel_obj* parent, uint8_t ch)
    : kel_one_check_box(parent, get_awg_text("SWEEP_TYPE"), 2, items().items, 0, 0), channel(ch) {
    set_check_look(true);
    set_btn_width(90);
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (c && c->model())
        c->model()->ch(channel).sweep_type->bind(this);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_sweep_type::cb_changed);
    add_event(get_event_update(), this, &kel_awg_sweep_type::cb_update);
    cb_update(nullptr);
}

void kel_awg_sweep_type::cb_changed(kas_event_t*) {
    const int s = get_selected();
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance(); c && s >= 0)
        c->set_sweep_type((awg_ch_id_t)channel, (unsigned char)s, true);
}

void kel_awg_sweep_type::cb_update(kas_event_t*) {
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance(); c && c->model())
        set_selected(c->model()->ch(channel).sweep_type->get());
}
