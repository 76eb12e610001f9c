#pragma once
// The modulating frequency (or keying rate) of a generator channel.
#include "ui/10_3_inch/awg/view/kel_awg_value_editor.h"

class kel_awg_mod_freq : public kel_awg_value_editor {
  public:
    // caption: an AWG text keyword, "TI_ModFreq_Name" when null.
    kel_awg_mod_freq(kel_obj* parent, uint8_t channel, const char* caption);

  protected:
    double cell_value() const override;
    void apply(double value) override;
};
