#pragma once
// The sweep type (linear or logarithmic) of a generator channel.
#include <cstdint>

#include "widgets/kel_one_check_box.h"

class kel_awg_sweep_type : public kel_one_check_box {
  public:
    kel_awg_sweep_type(kel_obj* parent, uint8_t channel);

    uint8_t channel = 0;

  private:
    void cb_changed(kas_event_t* e);
    void cb_update(kas_event_t* e);
};
