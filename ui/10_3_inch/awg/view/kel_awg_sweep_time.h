#pragma once
// The sweep time of a generator channel.
#include "ui/10_3_inch/awg/view/kel_awg_value_editor.h"

class kel_awg_sweep_time : public kel_awg_value_editor {
  public:
    kel_awg_sweep_time(kel_obj* parent, uint8_t channel);
    

  protected:
    double cell_value() const override;
    void apply(double value) override;
};
