#pragma once
// A list of preset bit rates whose custom item takes any typed rate: picking the custom item
// opens the keyboard of the field under the list; a committed value selects the custom item
// and reaches the owner as the list's keyboard event.
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "widgets/kel_drop_btn_title.h"

class kel_key_line_edit;

class kel_buad_mul : public kel_drop_btn_title {
public:
    kel_buad_mul(kel_obj* parent, const char* caption, int count, const char* const* items, uint8_t custom_index,
                 const keyboard_limits& limits, int layout, uint16_t width, uint16_t items_per_column);

    void select_item(int index);
    double get_custom_value() const;
    void set_custom_value(double value);
    void update_view();

    uint8_t custom_index = 0;
    kel_key_line_edit* custom_edit = nullptr;
    keyboard_limits limits;
    char input_text[20] = {};

private:
    void cb_value_changed(kas_event_t* e);
    void cb_value_input(kas_event_t* e);
};
