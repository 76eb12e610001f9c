#pragma once
// The AM depth of a generator channel, in percent.
#include "ui/10_3_inch/awg/view/kel_awg_value_editor.h"

class kel_awg_mod_depth : public kel_awg_value_editor {
  public:
    kel_awg_mod_depth(kel_obj* parent, uint8_t channel);
    

  protected:
    double cell_value() const override;
    void apply(double value) override;
};
