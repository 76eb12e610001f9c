#include "widgets/kel_hexbox.h"

#include <cstdio>

#include "toolkit/lvgl.h"
#include "base/panel_keys.h"

namespace {
constexpr uint8_t kMaxDigits = 8;

uint64_t pow16(int n) {
    uint64_t p = 1;
    for (int i = 0; i < n; i++)
        p *= 16;
    return p;
}
} // namespace

kel_hexbox::kel_hexbox(kel_obj* parent, uint8_t d, int16_t width) : kel_line_edit(parent, width) {
    digits = d < 1 ? 1 : d > kMaxDigits ? kMaxDigits : d;
    limit = pow16(digits);
    highlight = digits - 1;
    add_event(LV_EVENT_KEY, this, &kel_hexbox::cb_key);
    add_event(LV_EVENT_FOCUSED, this, &kel_hexbox::cb_focused);
    add_event(LV_EVENT_DEFOCUSED, this, &kel_hexbox::cb_defocused);
    show_value();
}

void kel_hexbox::show_value() {
    char fmt[16], text[32];
    std::snprintf(fmt, sizeof fmt, "%%0%dllX", digits);
    std::snprintf(text, sizeof text, fmt, (unsigned long long)value);
    kel_line_edit::set_text(text);
}

void kel_hexbox::select_cursor() {
    highlight = cursor;
    select_text((uint32_t)cursor, (uint32_t)cursor + 1);
}

void kel_hexbox::set_value(uint64_t v) {
    value = v < min_value ? min_value : v >= limit ? limit - 1 : v;
    show_value();
}

void kel_hexbox::set_digits(uint8_t n) {
    digits = n < 1 ? 1 : n > kMaxDigits ? kMaxDigits : n;
    limit = pow16(digits);
    if (cursor >= digits)
        cursor = digits - 1;
    set_value(value);
}

void kel_hexbox::set_limits(uint64_t l, uint64_t m) {
    limit = l;
    min_value = m;
    set_value(value);
}

void kel_hexbox::cb_focused(kas_event_t*) {
    highlight = cursor = 0;
    select_cursor();
}

void kel_hexbox::cb_defocused(kas_event_t*) { select_text(0, 0); }

void kel_hexbox::cb_key(kas_event_t* e) {
    const uint32_t key = lv_event_get_key(e);
    const uint64_t step = pow16(digits - 1 - cursor);
    if (key == KAE_KEY_KNOB_B_LEFT && cursor > 0) {
        cursor--;
    } else if (key == KAE_KEY_KNOB_B_RIGHT && cursor < digits - 1) {
        cursor++;
    } else if (key == KAE_KEY_KNOB_A_RIGHT) {
        set_value(value + step);
        send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    } else if (key == KAE_KEY_KNOB_A_LEFT) {
        set_value(value >= step ? value - step : 0);
        send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    } else if (key == KAE_KEY_KNOB_A_PRESS) {
        set_value(min_value);
        send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    select_cursor();
}
