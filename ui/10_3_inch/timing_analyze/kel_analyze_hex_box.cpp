#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_box.h"

#include <cstring>

#include "base/console_log.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_keyboard.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_textarea.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/knob_keys.h"
#include "toolkit/lvgl.h"

kel_analyze_hex_box::kel_analyze_hex_box(kel_obj* parent, const char* cap, uint8_t bw, uint8_t wt, int16_t width)
    : kel_line_edit(parent, width), caption(cap) {
    digits.bit_width = bw;
    digits.word_total = wt;
    rebuild_digits(); // zero digits behind the placeholder text
    set_text("11111111");
    add_event(get_event_gesture(), this, &kel_analyze_hex_box::open_keyboard);
}

kel_analyze_hex_box::~kel_analyze_hex_box() { close_keyboard(); }

void kel_analyze_hex_box::close_keyboard() { close_tracked(keyboard); }

void kel_analyze_hex_box::rebuild_digits() {
    digits.clamp_shape();
    digits.from_bytes(value);
}

void kel_analyze_hex_box::set_value(const uint8_t* bytes) {
    uint8_t next[kAnalyzeHexBytes] = {};
    if (bytes)
        std::memcpy(next, bytes, (size_t)digits.bytes());
    // The page echoes every change the box makes back through its cell; an echo of the bytes the
    // box already holds keeps its digits, so an 'X' digit (stored as zeros) stays on screen.
    if (std::memcmp(next, value, sizeof value) != 0) {
        std::memcpy(value, next, sizeof value);
        rebuild_digits();
    }
    if (from_keyboard)
        update_text_without_highlight();
    else
        update_text();
}

void kel_analyze_hex_box::set_bit_width(uint8_t n) {
    digits.bit_width = n;
    rebuild_digits();
    update_text();
}

void kel_analyze_hex_box::set_word_total(uint8_t n) {
    digits.word_total = n;
    rebuild_digits();
    update_text();
}

bool kel_analyze_hex_box::get_data(uint8_t* destination, int len) const {
    if (len > kAnalyzeHexBytes) {
        ERROR_PRINT("len is too long\n");
        return false;
    }
    if (destination && len > 0)
        std::memcpy(destination, value, (size_t)len);
    return true;
}

void kel_analyze_hex_box::update_text() {
    char t[kAnalyzeHexBits + 1];
    digits.text(t, sizeof t);
    kel_line_edit::set_text(t);
    update_high_light_bit();
}

void kel_analyze_hex_box::update_text_without_highlight() {
    char t[kAnalyzeHexBits + 1];
    digits.text(t, sizeof t);
    kel_line_edit::set_text(t);
    select_text(0, 0);
}

void kel_analyze_hex_box::update_high_light_bit() {
    shown_highlight = high_light_bit;
    select_text(0, 0);
    if (shown_highlight >= 0)
        select_text((uint32_t)shown_highlight, (uint32_t)shown_highlight + 1);
}

void kel_analyze_hex_box::edit_focus_handle() {
    if (keyboard) {
        edit_unfocus_handle();
        return;
    }
    high_light_bit = 0;
    update_high_light_bit();
}

void kel_analyze_hex_box::edit_unfocus_handle() {
    set_src(kEditOffPicture);
    select_text(0, 0);
}

void kel_analyze_hex_box::on_key(kas_event_t* e) {
    const uint32_t key = event_key(e) & 0xFFFF;
    const int total = digits.digits();
    if (key == KAE_KEY_DIGIT_LEFT) {
        if (high_light_bit > 0)
            high_light_bit--;
    } else if (key == KAE_KEY_DIGIT_RIGHT) {
        if (high_light_bit < total - 1)
            high_light_bit++;
    } else if ((key == KAE_KEY_KNOB_A_LEFT || key == KAE_KEY_KNOB_A_RIGHT || key == KAE_KEY_KNOB_A_PRESS) &&
               high_light_bit >= 0 && high_light_bit < total) {
        const int p = total - 1 - high_light_bit;
        const int direction = key == KAE_KEY_KNOB_A_RIGHT ? 1 : key == KAE_KEY_KNOB_A_LEFT ? -1 : 0;
        digits.value_hex[p] = char_add_sub_ana(digits.value_hex[p], direction);
        digits.hex_digit_to_bin(p);
        digits.save_to_bytes(value);
        update_text();
        from_keyboard = false;
        send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    update_high_light_bit();
}

void kel_analyze_hex_box::open_keyboard(kas_event_t* e) {
    if (gesture_kind(e) != kGestureDoubleTap)
        return;
    if (!keyboard) {
        keyboard = new kel_analyze_hex_keyboard(gScreen(), caption, value, digits.bit_width, digits.word_total);
        keyboard->add_event(get_event_keyboard(), this, &kel_analyze_hex_box::accept_keyboard);
        keyboard->add_event(LV_EVENT_DELETE, this, &kel_analyze_hex_box::keyboard_deleted);
    }
    send_event(LV_EVENT_DEFOCUSED, nullptr);
}

void kel_analyze_hex_box::keyboard_deleted(kas_event_t*) { keyboard = nullptr; }

void kel_analyze_hex_box::accept_keyboard(kas_event_t*) {
    if (!keyboard)
        return;
    from_keyboard = true;
    send_event(LV_EVENT_DEFOCUSED, nullptr);
    kel_analyze_hex_textarea* t = keyboard->get_text_area();
    std::memcpy(digits.value_hex, t->value_hex(), kAnalyzeHexBits);
    std::memcpy(digits.value_bin, t->value_bin(), kAnalyzeHexBits);
    t->save_data_to_src();
    std::memcpy(value, t->bytes(), (size_t)digits.bytes());
    update_text();
    close_keyboard();
    send_event(get_event_keyboard(), nullptr);
}
