#pragma once
// The FSK hop frequency of a generator channel; its keyboard maximum follows the base wave.
#include "ui/10_3_inch/awg/view/kel_awg_value_editor.h"

class kel_awg_freq_jump : public kel_awg_value_editor {
  public:
    kel_awg_freq_jump(kel_obj* parent, uint8_t channel);
    void refresh() override;

  protected:
    double cell_value() const override;
    void apply(double value) override;
};
