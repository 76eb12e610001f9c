#pragma once
// The duty cycle of a generator channel, or its pulse width (the caption switches the two for
// every panel built afterwards).
#include <cstdint>

#include "data/lvgl_interface/kel_widget.h"

class kel_btn;
class kel_awg_param_sel_ind;
class kel_spinbox_copy;

class kel_awg_duty : public kel_widget {
  public:
    kel_awg_duty(kel_obj* parent, uint8_t channel);

    void toggle_mode();
    void relayout();
    void update_all_value(bool force);

    kel_btn* caption = nullptr;
    kel_awg_param_sel_ind* mode_mark = nullptr;
    kel_spinbox_copy* duty = nullptr;
    kel_spinbox_copy* width = nullptr;
    uint8_t channel = 0;
    char text[20] = {};

  private:
    void cb_caption(kas_event_t* e);
    void cb_duty(kas_event_t* e);
    void cb_duty_key(kas_event_t* e);
    void cb_width(kas_event_t* e);
    void cb_width_key(kas_event_t* e);
    void cb_update(kas_event_t* e);
};
