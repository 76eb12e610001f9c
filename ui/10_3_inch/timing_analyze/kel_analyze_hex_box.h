#pragma once
// A one-line box showing a bit field as hexadecimal digits: the digit keys move the highlighted
// digit, the function knob steps it through 0-9, A-F, X (raising VALUE_CHANGED), a tap opens
// the hex keyboard, whose accepted value raises the custom "keyboard" event.
#include <cstdint>

#include "ui/10_3_inch/timing_analyze/analyze_hex_digits.h"
#include "widgets/kel_line_edit.h"

class kel_analyze_hex_keyboard;

class kel_analyze_hex_box : public kel_line_edit {
public:
    kel_analyze_hex_box(kel_obj* parent, const char* caption, uint8_t bit_width, uint8_t word_total, int16_t width);
    ~kel_analyze_hex_box() override;

    void edit_focus_handle() override;
    void edit_unfocus_handle() override;
    void close_keyboard() override;
    // Knob keys reach the focused box through the input group.
    void on_key(kas_event_t* e) override;

    void set_value(const uint8_t* bytes);
    void set_bit_width(uint8_t n);
    void set_word_total(uint8_t n);
    // Copies len bytes; false (nothing copied, an error logged) for len above 16.
    bool get_data(uint8_t* destination, int len) const;

    void update_text();
    void update_text_without_highlight();
    void update_high_light_bit();

    int get_high_light_bit() const { return high_light_bit; }
    int get_shown_highlight() const { return shown_highlight; }
    bool is_from_keyboard() const { return from_keyboard; }
    kel_analyze_hex_keyboard* get_keyboard() { return keyboard; }
    uint8_t bit_width() const { return digits.bit_width; }
    uint8_t word_total() const { return digits.word_total; }

private:
    void rebuild_digits();
    void open_keyboard(kas_event_t* e);
    void accept_keyboard(kas_event_t* e);
    void keyboard_deleted(kas_event_t* e);

    const char* caption = nullptr;
    int shown_highlight = -1;
    int high_light_bit = -1;
    bool from_keyboard = false;
    uint8_t value[kAnalyzeHexBytes] = {};
    kel_analyze_hex_keyboard* keyboard = nullptr;
    analyze_hex_digits digits;
};
