#pragma once
// The time box of the trigger windows and of other windows that edit a hardware time: a
// captioned digit spin box holding a whole count of a fixed period, shown in seconds. A knob
// step adds or takes the counts of one unit of the selected digit, rounded up; a typed time is
// truncated to counts; both are held to [min, max]. The box only holds the count: its owner
// moves it to and from the cell on the box's VALUE_CHANGED and keyboard events, which reach
// the owner after the box has updated the count.
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "widgets/kel_spinbox_copy_title.h"

class kel_spinbox_time : public kel_spinbox_copy_title {
public:
    // digits, highest and lowest digit as powers of ten of seconds (the trigger windows use
    // 6, 1, -12); count_period_ns: the length of one count.
    kel_spinbox_time(kel_obj* parent, const char* caption, int16_t width, uint8_t digits, int8_t highest,
                     int8_t lowest, double count_period_ns);

    // Count limits, and the typed-entry limits in seconds that follow from them.
    void set_time_range(std::int64_t max, std::int64_t min);
    // Clamp, store and show; the selected digit stays.
    void set_time_width(std::int64_t count);
    // The same, choosing the selected digit afresh (a value set from outside the box).
    void set_time_width_update(std::int64_t count);
    std::int64_t get_time_width() const { return count; }
    void set_time_seconds(double seconds);
    double get_time_seconds() const;

    std::int64_t max_count = 1;
    std::int64_t min_count = 1;
    double count_period_ns = 1;
    std::int64_t count = 0;
    char input_text[50] = {};
    keyboard_limits input_limits;

private:
    std::int64_t clamp(std::int64_t c) const;
    void show(bool reselect);
    void cb_change_value(kas_event_t* e);
    void cb_keyboard_input(kas_event_t* e);
};

// Typed time text into nanoseconds (a bare number counts as nanoseconds); 0 when it does not
// parse.
double parse_time_text_ns(const char* text);
