#pragma once
// The sweep's start (end 0) or stop (end 1) frequency of a generator channel; its keyboard
// limits follow the other end and the base wave's maximum frequency.
#include "ui/10_3_inch/awg/view/kel_awg_value_editor.h"

class kel_awg_start_stop_freq : public kel_awg_value_editor {
  public:
    kel_awg_start_stop_freq(kel_obj* parent, uint8_t channel, int end);
    void refresh() override;

    int end = 0;

  protected:
    double cell_value() const override;
    void apply(double value) override;
};
