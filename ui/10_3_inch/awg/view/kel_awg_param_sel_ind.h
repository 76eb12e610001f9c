#pragma once
// A row of small bars under a caption button telling which of the button's options is active
// (the amplitude unit, or which of two quantities the panel edits). The bars only show a state.
#include "widgets/kel_one_check_btns.h"

class kel_btn;

class kel_awg_param_sel_ind : public kel_one_check_btns {
  public:
    kel_awg_param_sel_ind(kel_obj* parent, int count);
    // Lights bar i and dims the others.
    void select(int i);

  private:
    // Each bar's picture (a switch plate) scaled down whole to the bar: the edge-keeping stretch
    // of a plate to 2 px high keeps only its top and bottom rows, the fragments of its rounded
    // ends, which showed as stray dashes under the caption.
    void draw_bars();
};

// A marker of count bars at the bottom middle of a caption button, the caption lifted clear of it.
kel_awg_param_sel_ind* awg_attach_marker(kel_btn* caption, int count);
