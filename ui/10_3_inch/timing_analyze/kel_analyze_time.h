#pragma once
// A captioned time box of the timing-analysis limit pages: seconds shown to the nanosecond
// with seven significant digits, digits from 10 s down to 1 ns, and the time keyboard bounded
// by limits that the page moves with set_range (the keyboard default follows into them).
#include "widgets/keyboard_limits.h"
#include "widgets/kel_spinbox_copy_title.h"

class kel_analyze_time : public kel_spinbox_copy_title {
public:
    // Note the order: the minimum comes before the maximum here, after it in set_range.
    kel_analyze_time(kel_obj* parent, const char* caption, int unused_layout, double def, double min, double max);

    void set_range(double max, double min);
    void set_value(double value) { kel_spinbox_copy_title::set_value(value); }
    double get_default() const { return def_value; }
    const keyboard_limits& get_limits() const { return limits; }

private:
    const char* caption = nullptr;
    double def_value = 0;
    keyboard_limits limits;
    char result[10] = {};
};
