#pragma once
// The continuous output's page: the carrier tab only.
#include "ui/10_3_inch/awg/view/kel_awg_output_base.h"

class kel_awg_output_conti : public kel_awg_output_base {
  public:
    kel_awg_output_conti(kel_obj* parent, uint8_t channel);
};
