#pragma once
// A caption with a plain hexadecimal number box; its changes are re-sent on the box.
#include <cstdint>

#include "data/lvgl_interface/kel_widget_title.h"

class kel_hexbox;

class kel_hexbox_title : public kel_widget_title {
public:
    kel_hexbox_title(kel_obj* parent, const char* title, uint8_t digits, int16_t width, uint8_t layout);
    void set_limits(uint64_t limit, uint64_t min);
    void set_value(uint64_t v);
    uint64_t get_value();
    void set_digits(uint8_t n);

    kel_hexbox* hexbox = nullptr;
    uint8_t digits = 2;
    int16_t width = 0;
    uint8_t layout = 0;

private:
    void on_change(kas_event_t* e);
};
