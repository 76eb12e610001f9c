#pragma once
// Shows a channel's label beside its position marker.
#include <cstdint>

#include "widgets/kel_switch.h"

class kel_ch_label_en : public kel_switch {
public:
    kel_ch_label_en(kel_obj* parent, const char* title, uint8_t layout, uint8_t channel);
    void refresh();

    uint8_t ch_id;

private:
    void cb_update(kas_event_t*) { refresh(); }
    void cb_changed(kas_event_t*);
};
