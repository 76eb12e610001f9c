#pragma once
// The FM output's page: the carrier tab and the modulation tab; its preview accumulates the
// carrier's phase at the modulated frequency.
#include "kel_awg_output_base.h"

class kel_awg_output_fm : public kel_awg_output_base {
  public:
    kel_awg_output_fm(kel_obj* parent, uint8_t channel);

    void update_mod_preview() override;
};
