#pragma once
// An empty 600 x 500 window titled from the "REF" section, opened and closed by its toggle.
#include "widgets/kel_window.h"

class kel_label_edit_win : public kel_window {
public:
    kel_label_edit_win();
    ~kel_label_edit_win() override;
    // Opens the window, or closes the open one.
    static void toggle();
    static kel_label_edit_win* instance();
};
