#pragma once
// One per-decade amplitude of the Bode stimulus: a voltage box bound to its decade's amplitude
// and to the generator load, whose range (0.01..3 V into 50 ohm, 0.02..6 V into high
// impedance) it shows and hands to the keyboard.
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "widgets/kel_spinbox_copy_title.h"

class kel_bode_amp_box : public kel_spinbox_copy_title {
public:
    kel_bode_amp_box(kel_obj* parent, const char* caption, uint8_t index);
    ~kel_bode_amp_box() override;

    // The decade's amplitude, clamped to the load's range, and the keyboard's range.
    void update_amp();

    uint8_t index = 0;
    keyboard_limits limits;

private:
    void cb_changed(kas_event_t*);
    void cb_keyboard(kas_event_t*);
    void up_amp(kas_event_t*) { update_amp(); }
    char input_[50] = {};
};

// The amplitude range of the generator load: high impedance (true) or 50 ohm.
double bode_amp_max(bool high_impedance);
double bode_amp_min(bool high_impedance);
double bode_clamp_by_load(double v, bool high_impedance);
