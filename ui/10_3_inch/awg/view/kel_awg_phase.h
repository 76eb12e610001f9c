#pragma once
// The phase box of a generator channel, with the phase shown as a bar on the preview while
// the box is being edited.
#include <cstdint>

#include "data/lvgl_interface/kel_widget.h"

class kel_btn;
class kel_spinbox_copy;

class kel_awg_phase : public kel_widget {
  public:
    kel_awg_phase(kel_obj* parent, uint8_t channel);

    // Places the preview's indicator for the stored phase.
    void place_indicator();

    kel_btn* caption = nullptr;
    kel_spinbox_copy* spin = nullptr;
    uint8_t channel = 0;
    char text[20] = {};

  private:
    void cb_value_change(kas_event_t* e);
    void cb_keyboard(kas_event_t* e);
    void cb_update(kas_event_t* e);
    void cb_clicked(kas_event_t* e);
    void cb_defocused(kas_event_t* e);
};
