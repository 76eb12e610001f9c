#pragma once
// A caption with a hex box beside it (layout 0) or below it (layout 1). The box's knob
// changes and accepted keyboard entries both reach the owner as VALUE_CHANGED on this widget.
#include <cstdint>

#include "data/lvgl_interface/kel_widget_title.h"

class kel_analyze_hex_box;

class kel_analyze_hex_title : public kel_widget_title {
public:
    kel_analyze_hex_title(kel_obj* parent, const char* caption, uint8_t bit_width, uint8_t word_total,
                          uint16_t box_width, uint8_t layout);

    void set_bit_width(uint8_t n);
    void set_word_total(uint8_t n);
    void set_value(const uint8_t* bytes);
    // Whole bytes: read into a zeroed buffer and mask to the field's width.
    bool get_data(uint8_t* destination, int len);
    kel_analyze_hex_box* get_box() { return box; }

private:
    void on_box_changed(kas_event_t* e);

    kel_analyze_hex_box* box = nullptr;
    uint8_t bit_width = 8;
    uint8_t word_total = 1;
    uint16_t box_width = 160;
    uint8_t layout = 0;
};
