#pragma once
// The FM output's page: the carrier tab and the modulation tab; its preview accumulates the
// carrier's phase at the modulated frequency.
#include "ui/10_3_inch/awg/view/kel_awg_output_base.h"

class kel_awg_mod_wave;
class kel_awg_mod_freq;
class kel_awg_freq_offset;

class kel_awg_output_fm : public kel_awg_output_base {
  public:
    kel_awg_output_fm(kel_obj* parent, uint8_t channel);

    void update_mod_preview() override;

    kel_awg_mod_wave* mod_wave = nullptr;
    kel_awg_mod_freq* freq = nullptr;
    kel_awg_freq_offset* deviation = nullptr;

  private:
    void cb_mod_wave(kas_event_t* e);
};
