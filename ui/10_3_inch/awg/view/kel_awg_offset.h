#pragma once
// The offset box of a generator channel, its keyboard limits following the amplitude.
#include <cstdint>

#include "widgets/kel_spinbox_copy.h"

class kel_awg_offset : public kel_spinbox_copy {
  public:
    kel_awg_offset(kel_obj* parent, uint8_t channel);
    void update_view();
    void spin_focus_handle() override;
    void spin_unfocus_handle() override;

    char text[20] = {};
    uint8_t channel = 0;

  private:
    void cb_value_change(kas_event_t* e);
    void cb_keyboard(kas_event_t* e);
    void cb_update(kas_event_t* e);
};
