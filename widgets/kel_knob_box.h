#pragma once
// A captioned value field changed by knob A (while it has the focus), by the soft keyboard of a
// double tap, or by its owner. The box turns knob keys into a step direction and tells its
// owner with LV_EVENT_VALUE_CHANGED; members that hold a value step it first.
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "data/lvgl_interface/kel_widget_title.h"

class kel_key_line_edit;

class kel_knob_box : public kel_widget_title {
public:
    enum : uint8_t { kStepDown = 0, kStepUp = 1, kPressed = 2 };

    kel_knob_box(kel_obj* parent, const char* title, uint8_t layout);

    void set_text(const char* text);
    const char* get_text();
    uint8_t get_event_value() const { return event_value; }
    double get_input_value() const;

    void enable_keyboard_input(const keyboard_limits& limits, char* result_buf, uint8_t size);
    void set_input_limits(const keyboard_limits& limits);
    void set_input_type(int type);
    void set_input_range(double max, double min);
    void set_unit(uint16_t unit);
    void set_edit_width(int16_t width);
    void set_led_enable(uint8_t flag);
    kel_key_line_edit* get_edit() { return edit; }

    kel_key_line_edit* edit = nullptr;
    uint8_t event_value = kStepDown;

protected:
    void cb_event_key(kas_event_t* e);
    void cb_keyboard(kas_event_t* e);
};
