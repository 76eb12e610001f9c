#pragma once
// A captioned level box of the timing-analysis limit pages: volts shown to the millivolt with
// six significant digits, digits from 1000 V down to 1 mV, and the voltage keyboard bounded by
// limits that the page moves with set_range (the keyboard default stays).
#include "widgets/keyboard_limits.h"
#include "widgets/kel_spinbox_copy_title.h"

class kel_analyze_level : public kel_spinbox_copy_title {
public:
    // Note the order: the minimum comes before the maximum here, after it in set_range.
    kel_analyze_level(kel_obj* parent, const char* caption, int unused_layout, double def, double min, double max);

    void set_range(double max, double min);
    const keyboard_limits& get_limits() const { return limits; }

private:
    keyboard_limits limits;
    char result[10] = {};
};
