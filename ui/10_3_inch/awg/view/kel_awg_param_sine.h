#pragma once
// The sine page of a generator channel's carrier tab.
#include "ui/10_3_inch/awg/view/kel_awg_param_base.h"

class kel_awg_param_sine : public kel_awg_param_base {
  public:
    kel_awg_param_sine(kel_obj* parent, uint8_t channel);
};
