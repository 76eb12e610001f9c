#pragma once
// One bound of the trigger's time-width condition (k 0 lower, 1 upper) in seconds, held by the
// trigger core in FPGA counts. The count period and the limits are those of the trigger type
// when the box is built (the view is rebuilt when the type changes).
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "widgets/kel_spinbox_copy_title.h"

class kel_trigger_time_width : public kel_spinbox_copy_title {
public:
    kel_trigger_time_width(kel_obj* parent, const char* caption, int k);

    int16_t get_k() const { return k; }
    double count_period_ns() const { return period_ns; }

    int16_t k = 0;
    std::uint64_t max_count = 0;
    std::uint64_t min_count = 0;
    double min_s = 0;
    double max_s = 0;
    bool from_keyboard = false;

private:
    void update_display(kas_event_t* e);
    void show();
    void cb_change_value(kas_event_t* e);
    void cb_keyboard_input(kas_event_t* e);

    double period_ns = 6.4;
    char input_text[50] = {};
    keyboard_limits limits;
};
