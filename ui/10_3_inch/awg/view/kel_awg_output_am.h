#pragma once
// The AM output's page: the carrier tab, the modulation tab, and beside the preview the
// envelope of the modulated wave while the modulation tab is shown.
#include "kel_awg_output_base.h"

class kel_wave_plotter;

class kel_awg_output_am : public kel_awg_output_base {
  public:
    kel_awg_output_am(kel_obj* parent, uint8_t channel);

    void update_preview() override;
    void update_mod_preview() override;

    kel_wave_plotter* envelope = nullptr;

  protected:
    kel_awg_output_am(kel_obj* parent, uint8_t channel, const char* mod_tab);
};
