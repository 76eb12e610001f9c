#pragma once
// The ASK output's page: as the AM page, the keying a square between full and no amplitude;
// its second tab holds the keying rate.
#include "ui/10_3_inch/awg/view/kel_awg_output_am.h"

class kel_awg_output_ask : public kel_awg_output_am {
  public:
    kel_awg_output_ask(kel_obj* parent, uint8_t channel);

    kel_awg_mod_freq* rate = nullptr;
};
