#pragma once
// A channel's coupling (DC, AC, GND); disabled at 50 Ohm, where the input is DC coupled.
#include <cstdint>

#include "widgets/kel_drop_btn_title.h"

class kel_ch_coupling : public kel_drop_btn_title {
public:
    kel_ch_coupling(kel_obj* parent, const char* title, int count, const char* const* items, int layout,
                    uint16_t width, uint8_t channel);
    void refresh();

    uint8_t ch_id;

private:
    void cb_update(kas_event_t*) { refresh(); }
    void cb_changed(kas_event_t*);
};
