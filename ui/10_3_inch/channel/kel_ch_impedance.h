#pragma once
// A channel's input impedance, 1 MOhm or 50 Ohm; 50 Ohm forces DC coupling.
#include <cstdint>

#include "widgets/kel_one_check_box.h"

class kel_ch_impedance : public kel_one_check_box {
public:
    kel_ch_impedance(kel_obj* parent, const char* title, int count, const char* const* texts, uint8_t layout,
                     uint8_t channel);
    void refresh();
    // The choice of item a, as a tap makes it.
    void choose(int a);

    uint8_t ch_id;

private:
    void cb_update(kas_event_t*) { refresh(); }
    void cb_changed(kas_event_t*) { choose(get_selected()); }
};
