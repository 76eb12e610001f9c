#pragma once
// The AM output's page: the carrier tab, the modulation tab, and beside the preview the
// envelope of the modulated wave while the modulation tab is shown.
#include "ui/10_3_inch/awg/view/kel_awg_output_base.h"

class kel_wave_plotter;
class kel_awg_mod_wave;
class kel_awg_mod_freq;
class kel_awg_mod_depth;

class kel_awg_output_am : public kel_awg_output_base {
  public:
    kel_awg_output_am(kel_obj* parent, uint8_t channel);

    void update_preview() override;
    void update_mod_preview() override;

    kel_wave_plotter* envelope = nullptr;
    kel_awg_mod_wave* mod_wave = nullptr;
    kel_awg_mod_freq* freq = nullptr;
    kel_awg_mod_depth* depth = nullptr;

  protected:
    kel_awg_output_am(kel_obj* parent, uint8_t channel, const char* mod_tab);

  private:
    void cb_mod_wave(kas_event_t* e);
};
