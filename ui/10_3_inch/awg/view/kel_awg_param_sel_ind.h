#pragma once
// A row of small bars under a caption button telling which of the button's options is active
// (the amplitude unit, or which of two quantities the panel edits). The bars only show a state.
#include "kel_one_check_btns.h"

class kel_awg_param_sel_ind : public kel_one_check_btns {
  public:
    kel_awg_param_sel_ind(kel_obj* parent, int count);
};

// A marker of count bars at the bottom middle of a caption button.
kel_awg_param_sel_ind* awg_attach_marker(kel_obj* caption, int count);
