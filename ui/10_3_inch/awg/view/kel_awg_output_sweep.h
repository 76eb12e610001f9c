#pragma once
// The sweep output's page: the carrier tab and the sweep tab; the preview's frequency follows
// the linear or logarithmic sweep between the start and the stop frequency.
#include "ui/10_3_inch/awg/view/kel_awg_output_base.h"

class kel_awg_sweep_type;
class kel_awg_start_stop_freq;
class kel_awg_sweep_time;

class kel_awg_output_sweep : public kel_awg_output_base {
  public:
    kel_awg_output_sweep(kel_obj* parent, uint8_t channel);

    void update_mod_preview() override;

    kel_awg_sweep_type* type = nullptr;
    kel_awg_start_stop_freq* start = nullptr;
    kel_awg_start_stop_freq* stop = nullptr;
    kel_awg_sweep_time* time = nullptr;
};
