#pragma once
// A caption with a hex box; every change of the pattern, by knob or keyboard, reaches the owner
// as LV_EVENT_VALUE_CHANGED on the box.
#include <cstdint>

#include "data/lvgl_interface/kel_widget_title.h"

class kel_hex_box;

class kel_hex_box_title : public kel_widget_title {
public:
    kel_hex_box_title(kel_obj* parent, const char* title, uint8_t bits, uint8_t groups, int16_t width,
                      uint8_t layout);
    // digits hexadecimal digits of 4 bits in one group.
    kel_hex_box_title(kel_obj* parent, const char* title, int digits, int16_t width, uint8_t layout);

    void set_bits(uint8_t n);
    void set_groups(uint8_t n);
    void set_data(const uint8_t* data, const uint8_t* mask);
    bool get_data(uint8_t* out, int len);
    bool get_mask(uint8_t* out, int len);
    kel_hex_box* get_hex_box() { return hex_box; }

    kel_hex_box* hex_box = nullptr;
    uint8_t bits = 8;
    uint8_t groups = 1;
    int16_t width = 0;
    uint8_t layout = 0;

private:
    void build(const char* title);
    void on_change(kas_event_t* e);
};
