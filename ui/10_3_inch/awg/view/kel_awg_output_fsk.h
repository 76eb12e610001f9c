#pragma once
// The FSK output's page: the carrier tab and the keying tab; the preview alternates between
// the carrier and the hop frequency.
#include "ui/10_3_inch/awg/view/kel_awg_output_base.h"

class kel_awg_mod_freq;
class kel_awg_freq_jump;

class kel_awg_output_fsk : public kel_awg_output_base {
  public:
    kel_awg_output_fsk(kel_obj* parent, uint8_t channel);

    void update_mod_preview() override;

    kel_awg_mod_freq* rate = nullptr;
    kel_awg_freq_jump* hop = nullptr;
};
