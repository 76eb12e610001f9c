#pragma once
// The frequency panel of a generator channel: frequency, or period (its caption switches the
// two for every panel built afterwards).
#include <cstdint>

#include "data/lvgl_interface/kel_widget.h"

class kel_btn;
class kel_awg_param_sel_ind;
class kel_spinbox_copy;

class kel_awg_freq : public kel_widget {
  public:
    kel_awg_freq(kel_obj* parent, uint8_t channel);

    void toggle_mode();
    void update_disp_from_unit();

    char text[20] = {};
    kel_btn* caption = nullptr;
    kel_awg_param_sel_ind* mode_mark = nullptr;
    kel_spinbox_copy* freq = nullptr;
    kel_spinbox_copy* period = nullptr;
    uint8_t channel = 0;

  private:
    void cb_caption(kas_event_t* e);
    void cb_box_clicked(kas_event_t* e);
    void cb_box_defocused(kas_event_t* e);
    void cb_value_change(kas_event_t* e);
    void cb_key_input(kas_event_t* e);
    void cb_cycle_value_change(kas_event_t* e);
    void cb_cycle_key_input(kas_event_t* e);
    void cb_update(kas_event_t* e);
};
