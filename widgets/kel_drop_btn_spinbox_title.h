#pragma once
// A captioned drop button whose items stand for numbers; its custom item shows a spin box over
// the button for a free value.
#include <cstdint>
#include <vector>

#include "widgets/kel_drop_btn_title.h"

class kel_spinbox_copy;

class kel_drop_btn_spinbox_title : public kel_drop_btn_title {
public:
    using kel_drop_btn_title::kel_drop_btn_title;

    void set_values(const double* values, int n);
    // With custom_on: the custom item with a spin box showing x; else the first item worth x
    // exactly (none: the selection stays) and no spin box.
    void set_value(bool custom_on, double x);
    double get_value();
    // The value of item i; 0 for an item without a value.
    double get_value_at(int i);
    bool find_value(double x, int* index) const;
    void set_spin_params(uint8_t digits, uint8_t max_bit, int8_t min_bit, int kind);
    void set_custom(bool on) { custom_on = on; }
    kel_spinbox_copy* get_spinbox() { return spinbox; }

    std::vector<double> values;
    uint8_t value_count = 0;
    bool custom_on = false;
    double custom_value = 0;
    uint8_t spin_max_bit = 3;
    int8_t spin_min_bit = -3;
    int spin_kind = 14;
    uint8_t spin_digits = 7;
    kel_spinbox_copy* spinbox = nullptr;

private:
    void on_spin_changed(kas_event_t* e);
};
