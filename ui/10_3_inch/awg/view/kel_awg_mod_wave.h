#pragma once
// The modulating wave of a generator channel, with the file row of an arbitrary modulating
// wave (shown only for that wave).
#include <cstdint>

#include "data/lvgl_interface/kel_widget.h"

class kel_btn;
class kel_drop_btn;

class kel_awg_mod_wave : public kel_widget {
  public:
    kel_awg_mod_wave(kel_obj* parent, uint8_t channel);
    void update_view();

    kel_btn* caption = nullptr;
    kel_drop_btn* waves = nullptr;
    kel_btn* file_button = nullptr;
    uint8_t channel = 0;

  private:
    void cb_changed(kas_event_t* e);
    void cb_update(kas_event_t* e);
    void open_arb_explorer(kas_event_t* e);
    void cb_arb_sel_changed(kas_event_t* e);
};
