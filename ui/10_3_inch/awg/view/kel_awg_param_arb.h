#pragma once
// The arbitrary-wave page of a generator channel's carrier tab.
#include "ui/10_3_inch/awg/view/kel_awg_param_base.h"

class kel_btn;
class kel_awg_param_arb : public kel_awg_param_base {
  public:
    kel_awg_param_arb(kel_obj* parent, uint8_t channel);

    kel_btn* caption = nullptr;
    kel_btn* file_button = nullptr;

  private:
    void cb_file_update(kas_event_t* e);
    void cb_file_clicked(kas_event_t* e);
    void cb_arb_sel_changed(kas_event_t* e);
};
