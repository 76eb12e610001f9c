#pragma once
// A field with a value in units of 10^exponent (exponent -9 to 6 in steps of 3), shown as a
// fixed-point number grouped in threes, the exponent's multiplier letter and a unit text; knob B
// moves a digit cursor, knob A adds or takes 10^cursor inside the range.
#include <cstdint>

#include "widgets/kel_key_line_edit.h"

class kel_spinbox : public kel_key_line_edit {
public:
    kel_spinbox(kel_obj* parent, int16_t width, const char* unit);

    // v in units of 10^exponent; kept below 1000 by moving to the next exponent.
    void set_value(double v, int8_t exponent);
    double get_value() const { return value; }
    int8_t get_exponent() const { return exponent; }
    // The value in the base unit.
    double get_base_value() const;
    void set_precision(uint8_t decimals);
    // Limits in the base unit.
    void set_range(double min, double max);
    void set_unit_text(const char* unit);
    int8_t get_cursor() const { return cursor; }
    void refresh();

    double value = 0;
    int8_t exponent = 0;
    uint8_t precision = 3;
    int8_t cursor = 0; // digit position in units of 10^exponent
    double min_base = -1e8;
    double max_base = 1e8;
    char unit_text[11] = {};

private:
    void normalise();
    void cb_event_key(kas_event_t* e);
};
