#pragma once
// A line edit that opens a soft keyboard window on a double tap, chosen by the kind of its
// limits, parses the committed text into a value and tells its owner with the custom "keyboard"
// event. One window at most: a further double tap re-centres and refills the open one, and
// deleting the field closes it.
#include <cstdint>

#include "usr_lib/Assistant.h"
#include "widgets/keyboard_limits.h"
#include "widgets/kel_line_edit.h"

class kel_soft_keyboard_base;

inline constexpr int kGestureDoubleTap = 2;
inline constexpr int kKeyboardKindAmp = 5;
inline constexpr int kKeyboardKindNumber = 7;
inline constexpr size_t kKeyboardTitleSize = 100;

// The gesture kind of a custom "gesture" event (0 without a record).
int gesture_kind(kas_event_t* e);

class kel_key_line_edit : public kel_line_edit {
public:
    kel_key_line_edit(kel_obj* parent, int16_t width);
    ~kel_key_line_edit() override;


    void enable_keyboard_input(const keyboard_limits& lim, char* out_buf, uint8_t out_len);
    void set_input_limits(const keyboard_limits& lim);
    void get_input_limits(keyboard_limits* out);
    void set_input_type(int kind) { limits.type = kind; }
    void set_input_range(double max, double min) {
        limits.max_value = max;
        limits.min_value = min;
    }
    void set_input_value(double v) { input_value = v; }
    void set_input_unit(uint16_t unit) {
        input_unit = unit;
        force_unit = 1;
    }
    double get_input_value() const { return input_value; }
    uint16_t get_input_unit() const { return input_unit; }
    void close_keyboard() override;
    kel_soft_keyboard_base* get_keyboard() { return keyboard; }

    char* out_buf = nullptr;
    uint8_t out_len = 0;
    keyboard_limits limits;
    kel_soft_keyboard_base* keyboard = nullptr;
    char* title_buf = nullptr;
    double input_value = 0;
    uint16_t input_unit = UNIT_NONE;
    uint8_t force_unit = 0;

protected:
    // Tracks a new window, centred: its commit goes to done (a record of this field), its
    // deletion forgets it.
    void track_keyboard(kel_soft_keyboard_base* w, kel_event_record* done);
    void cb_keyboard_deleted(kas_event_t* e);

private:
    void cb_open_keyboard(kas_event_t* e);
    void cb_keyboard_done(kas_event_t* e);
    void copy_title(const char* title);
};
