#pragma once
// The high or low level box of a generator channel (offset plus or minus half the amplitude).
#include <cstdint>

#include "widgets/kel_spinbox_copy.h"

class kel_awg_level : public kel_spinbox_copy {
  public:
    enum { kLow = 0, kHigh = 1 };
    kel_awg_level(kel_obj* parent, uint8_t channel, int role);
    void update_view();
    void spin_focus_handle() override;
    void spin_unfocus_handle() override;

    char text[20] = {};
    uint8_t channel = 0;
    int role = kHigh;

  private:
    void set_level(double v);
    void cb_value_change(kas_event_t* e);
    void cb_keyboard(kas_event_t* e);
    void cb_update(kas_event_t* e);
};
