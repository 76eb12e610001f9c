#pragma once
// The knob box of one histogram region edge: shows the edge with its unit and moves it one
// step per knob detent (a time edge one screen column, a voltage edge 9 codes); a press
// re-applies the edge, which clears the collected data.
#include <cstdint>

#include "widgets/kel_knob_box.h"

class kel_histo_bodder : public kel_knob_box {
public:
    enum Kind : uint8_t { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };
    kel_histo_bodder(kel_obj* parent, const char* caption, uint8_t kind);
    void refresh();
    // One detent (kStepUp / kStepDown) or the press (kPressed), as the knob delivers it.
    void knob(uint8_t state);

private:
    void on_knob(kas_event_t*);
    void on_update(kas_event_t*) { refresh(); }
    uint8_t kind = kLeft;
};
