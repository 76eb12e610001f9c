#pragma once
// The waveform parameter page of one base wave on a generator page's carrier tab: the value
// editors that wave takes, one below the other, and the preview samples of one period.
#include <cstdint>

#include "data/lvgl_interface/kel_widget.h"

class kel_awg_param_base : public kel_widget {
  public:
    // Editor bits: 0 frequency, 1 amplitude/offset, 3 phase (2, 4 to 6 take their rows).
    kel_awg_param_base(kel_obj* parent, uint8_t channel);

    // n samples of one period of the channel's wave (the phase applied).
    virtual void gen_preview_samples(std::int16_t* out, int n);

    uint8_t channel = 0;

  protected:
    void add_editors(uint32_t mask, int16_t y);
};

// The page of a base wave (null for a wave outside the list).
kel_awg_param_base* make_awg_param_page(kel_obj* parent, uint8_t channel, int base_wave);
