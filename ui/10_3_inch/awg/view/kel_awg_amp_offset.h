#pragma once
// The level panel of a generator channel: amplitude and offset, or high and low level. The
// first caption cycles the amplitude unit (Vpp, Vrms, dBm) without changing the output; the
// second switches between the two pairs for every panel built afterwards.
#include <cstdint>

#include "data/lvgl_interface/kel_widget.h"

class kel_btn;
class kel_awg_param_sel_ind;
class kel_awg_amp;
class kel_awg_offset;
class kel_awg_level;

class kel_awg_amp_offset : public kel_widget {
  public:
    kel_awg_amp_offset(kel_obj* parent, uint8_t channel);

    void cycle_amp_unit();
    void toggle_mode();
    void relayout();

    kel_btn* caption1 = nullptr;
    kel_awg_param_sel_ind* unit_mark = nullptr;
    kel_awg_param_sel_ind* mode_mark = nullptr;
    kel_awg_amp* amp = nullptr;
    kel_btn* caption2 = nullptr;
    kel_awg_offset* offset = nullptr;
    kel_awg_level* high = nullptr;
    kel_awg_level* low = nullptr;
    uint8_t channel = 0;

  private:
    void cb_caption1(kas_event_t* e);
    void cb_caption2(kas_event_t* e);
    void cb_unit_mark(kas_event_t* e);
    void show_unit();
};
