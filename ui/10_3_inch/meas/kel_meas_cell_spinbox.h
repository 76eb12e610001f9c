#pragma once
// A captioned digit spin box bound to one real cell of the measurement control: a knob step or
// a keyboard entry writes the cell (with notification), the cell's "update" shows the stored
// value (the digit cursor stays where it is). The knob keeps within [min, max] and the keyboard
// offers the same limits; the cell clamps whatever else arrives.
#include "widgets/keyboard_limits.h"
#include "widgets/kel_spinbox_copy_title.h"

class kel_meas_control;

struct meas_real_cell_ops {
    double (kel_meas_control::*get)();
    void (kel_meas_control::*set)(double value, bool notify);
    void (kel_meas_control::*bind)(kel_obj* o);
};

// The look of one spin box: digits, digit exponents, unit kind and its keyboard.
struct meas_spin_look {
    int8_t max_bit;
    int8_t min_bit;
    uint8_t unit_kind;
    keyboard_limits keyboard;
};

class kel_meas_cell_spinbox : public kel_spinbox_copy_title {
public:
    kel_meas_cell_spinbox(kel_obj* parent, const char* title, const meas_spin_look& look, const meas_real_cell_ops& ops);

    void refresh();
    double stored() const;

private:
    void cb_step(kas_event_t* e);
    void cb_keyboard(kas_event_t* e);
    void cb_update(kas_event_t* e);

    meas_real_cell_ops ops;
    keyboard_limits limits;
    char input_text[20] = {};
};

inline constexpr int16_t kMeasSpinWidth = 176;
inline constexpr uint8_t kMeasSpinDigits = 10;
