#include "ui/10_3_inch/channel/kel_exp_unit.h"

#include "plugins/math/MathControl.h"
#include "data/lvgl_interface/kel_custom_events.h"

#include <cstring>

kel_exp_unit::kel_exp_unit(kel_obj* parent, const char* title, uint16_t width, uint8_t layout, uint8_t math_channel)
    : kel_label_box(parent, title, width, layout), ch_id(math_channel) {
    if (MathControl* m = get_math_controller())
        m->bind_expression_unit(math_channel, this);
    add_event(get_event_update(), this, &kel_exp_unit::cb_update);
    add_event(get_event_keyboard(), this, &kel_exp_unit::cb_keyboard);
    refresh();
}

void kel_exp_unit::refresh() {
    char text[40] = {};
    if (MathControl* m = get_math_controller())
        m->get_expression_unit(ch_id, text, sizeof text);
    set_text(text);
}

void kel_exp_unit::cb_keyboard(kas_event_t*) {
    const char* t = get_text();
    if (MathControl* m = get_math_controller(); m && t)
        m->set_expression_unit(ch_id, t, 8, true);
}
