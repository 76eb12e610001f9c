#pragma once
// A field showing a number with its unit, grouped in threes, changed one decimal digit at a
// time: knob B moves the digit cursor, knob A adds or takes one unit of that digit, a double
// tap opens the soft keyboard (the owner takes the typed value).
#include <cstdint>

#include "widgets/kel_key_line_edit.h"

class kel_img;

inline constexpr const char* kSpinKnobPicture = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/knob/knob_ab.png";

class kel_spinbox_copy : public kel_key_line_edit {
public:
    kel_spinbox_copy(kel_obj* parent, int16_t width, uint8_t digits, int8_t max_bit, int8_t min_bit, uint8_t kind);

    // Pictures of derived fields that show where the cursor works.
    virtual void spin_unfocus_handle() {}
    virtual void spin_focus_handle() {}

    // A new value puts the cursor on its highest digit; the same value changes nothing.
    void set_value(double x);
    // A new value keeps the cursor where it is.
    void set_value_quiet(double x);
    double get_value() const { return cur_value; }
    void set_max_bit(int8_t b) { max_bit = b; }
    void set_min_bit(int8_t b) { min_bit = b; }
    void set_sel_bit(int8_t b);
    int8_t get_sel_bit() const { return sel_bit; }
    void set_unit_kind(uint8_t k);
    // Enforced only while min < max.
    void set_range(double max, double min);
    uint8_t get_step_dir() const { return step_dir; }
    bool is_edit_mode() const { return edit_mode; }
    void update_select_char();

    int8_t max_bit = 0;
    int8_t min_bit = 0;
    double cur_value = 1024;
    int8_t sel_bit = 3;
    uint8_t digits = 0;
    bool edit_mode = false;
    uint8_t kind = 0;
    uint8_t step_dir = 0;
    double max_value = 0;
    double min_value = 0;
    kel_img* knob_icon = nullptr;

private:
    bool range_valid() const;
    void cb_event_key(kas_event_t* e);
    void cb_spin_focus(kas_event_t* e);
    void cb_spin_unfocus(kas_event_t* e);
};
