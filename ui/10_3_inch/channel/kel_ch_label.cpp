#include "ui/10_3_inch/channel/kel_ch_label.h"

#include "ui/10_3_inch/channel/channel_cells.h"
#include "data/lvgl_interface/kel_custom_events.h"

#include <cstring>

kel_ch_label::kel_ch_label(kel_obj* parent, const char* title, uint16_t width, uint8_t layout, uint8_t channel)
    : kel_label_box(parent, title, width, layout), ch_id(channel) {
    if (YModel* m = channel_model(channel))
        m->bind(YCell::Label, this);
    add_event(get_event_update(), this, &kel_ch_label::cb_update);
    add_event(get_event_keyboard(), this, &kel_ch_label::cb_keyboard);
    refresh();
}

void kel_ch_label::refresh() {
    char text[41] = {};
    if (YModel* m = channel_model(ch_id))
        m->get_label(text, sizeof text);
    set_text(text);
}

void kel_ch_label::cb_keyboard(kas_event_t*) {
    const char* t = get_text();
    if (YModel* m = channel_model(ch_id); m && t)
        m->set_label(t, static_cast<int>(std::strlen(t)), true);
}
