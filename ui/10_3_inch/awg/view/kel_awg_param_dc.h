#pragma once
// The DC page of a generator channel's carrier tab.
#include "ui/10_3_inch/awg/view/kel_awg_param_base.h"

class kel_btn;
class kel_awg_offset;
class kel_awg_param_dc : public kel_awg_param_base {
  public:
    kel_awg_param_dc(kel_obj* parent, uint8_t channel);

    kel_btn* caption = nullptr;
    kel_awg_offset* offset = nullptr;
};
