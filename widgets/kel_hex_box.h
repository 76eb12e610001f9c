#pragma once
// A line edit showing a bit pattern (groups of bits, every bit 0, 1 or don't care) as
// hexadecimal digits: knob B picks a digit, knob A steps it through 0-9, A-F and X, a double tap
// opens the bit-pattern keyboard. The shape never exceeds 128 bits.
#include <cstdint>

#include "widgets/kel_line_edit.h"

class kel_hex_bin_keyboard;

class kel_hex_box : public kel_line_edit {
public:
    kel_hex_box(kel_obj* parent, const char* title, uint8_t bits, uint8_t groups, int16_t width);
    ~kel_hex_box() override;

    void edit_focus_handle() override;
    void edit_unfocus_handle() override;

    void set_data(const uint8_t* data, const uint8_t* mask);
    void set_bits(uint8_t n);
    void set_groups(uint8_t n);
    // Copies len bytes; false (nothing copied) for len above 16.
    bool get_data(uint8_t* out, int len);
    bool get_mask(uint8_t* out, int len);
    void update_text();
    void update_text_without_highlight();
    void update_high_light_bit();
    int digits() const { return ((bits + 3) / 4) * groups; }
    kel_hex_bin_keyboard* get_keyboard() { return keyboard; }
    void close_keyboard() override;

    const char* title = nullptr;
    int32_t highlight = -1;
    int32_t cursor = -1;
    uint8_t from_keyboard = 0;
    uint8_t data[16] = {};
    uint8_t mask[16] = {};
    kel_hex_bin_keyboard* keyboard = nullptr;
    uint8_t bits = 8;
    uint8_t groups = 1;
    char value_bin[128] = {};
    char value_hex[128] = {};

private:
    void clamp_shape();
    void rebuild();
    void write_back();
    void cb_event_key(kas_event_t* e);
    void cb_open_keyboard(kas_event_t* e);
    void cb_keyboard_done(kas_event_t* e);
    void cb_keyboard_deleted(kas_event_t* e);
};
