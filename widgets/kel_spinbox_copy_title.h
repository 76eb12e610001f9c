#pragma once
// A caption in front of a spin box; the field's changes and keyboard commits reach the owner on
// the captioned box.
#include "widgets/keyboard_limits.h"
#include "data/lvgl_interface/kel_widget_title.h"

class kel_spinbox_copy;

class kel_spinbox_copy_title : public kel_widget_title {
public:
    kel_spinbox_copy_title(kel_obj* parent, const char* title, int16_t width, uint8_t digits, int8_t max_bit,
                           int8_t min_bit, uint8_t kind, uint8_t layout);

    void set_value(double x);
    void set_value_quiet(double x);
    double get_value() const;
    void set_max_bit(int8_t b);
    void set_min_bit(int8_t b);
    void set_unit_kind(uint8_t k);
    int8_t get_sel_bit() const;
    void set_sel_bit(int8_t b);
    uint8_t get_step_dir() const;
    void enable_keyboard_input(const keyboard_limits& limits, char* buf, uint8_t size);
    double get_input_value() const;
    void set_input_limits(const keyboard_limits& limits);
    void set_unit(uint16_t unit);

    kel_spinbox_copy* spinbox = nullptr;

private:
    void on_value_changed(kas_event_t* e);
    void on_keyboard(kas_event_t* e);
};
