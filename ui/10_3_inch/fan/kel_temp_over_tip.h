#pragma once
// Notice opened at start-up when the previous run ended in an over-temperature power-off.
#include "widgets/kel_window.h"

class kel_temp_over_tip : public kel_window {
public:
    kel_temp_over_tip();
    kel_label* get_text_label() { return text; }

private:
    kel_label* text = nullptr;
};
