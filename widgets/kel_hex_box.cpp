#include "widgets/kel_hex_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_hex_bin_keyboard.h"
#include "widgets/kel_hex_bin_textarea.h"
#include "widgets/kel_key_line_edit.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "base/panel_keys.h"

namespace {
constexpr char kCycle[] = "0123456789ABCDEFX";
constexpr int kCycleLen = 17;
} // namespace

kel_hex_box::kel_hex_box(kel_obj* parent, const char* t, uint8_t b, uint8_t g, int16_t width)
    : kel_line_edit(parent, width), title(t), bits(b), groups(g) {
    clamp_shape();
    set_text("11111111");
    add_event(LV_EVENT_KEY, this, &kel_hex_box::cb_event_key);
    add_event(get_event_gesture(), this, &kel_hex_box::cb_open_keyboard);
}

kel_hex_box::~kel_hex_box() { close_keyboard(); }


// At most 128 bits: the widest groups keep their width and the count gives way.
void kel_hex_box::clamp_shape() {
    bits = std::clamp<uint8_t>(bits, 1, 128);
    if (groups == 0)
        groups = 1;
    if (bits * groups > 128)
        groups = (uint8_t)(128 / bits);
}

void kel_hex_box::rebuild() {
    const int total = bits * groups;
    for (int i = total - 1; i >= 0; i--) {
        const uint8_t bit = (uint8_t)(1 << (i % 8));
        value_bin[i] = (mask[i / 8] & bit) ? 'X' : (data[i / 8] & bit) ? '1' : '0';
    }
    const int hd = (bits + 3) / 4;
    for (int g = 0; g < groups; g++) {
        for (int j = 0; j < hd; j++) {
            const int first = g * bits + 4 * j, n = std::min(4, bits - 4 * j);
            int xs = 0, v = 0;
            for (int b = 0; b < n; b++) {
                const char c = value_bin[first + b];
                xs += c == 'X';
                v |= (c == '1') << b;
            }
            value_hex[g * hd + j] = xs == n ? 'X' : xs ? '*' : kCycle[v];
        }
    }
}

void kel_hex_box::write_back() {
    for (int i = 0; i < bits * groups; i++) {
        const uint8_t bit = (uint8_t)(1 << (i % 8));
        if (value_bin[i] == 'X') {
            mask[i / 8] |= bit;
        } else {
            mask[i / 8] &= (uint8_t)~bit;
            data[i / 8] = value_bin[i] == '1' ? (uint8_t)(data[i / 8] | bit) : (uint8_t)(data[i / 8] & ~bit);
        }
    }
}

void kel_hex_box::set_data(const uint8_t* d, const uint8_t* m) {
    std::memset(data, 0, sizeof data);
    std::memset(mask, 0, sizeof mask);
    const size_t n = (size_t)(bits * groups + 7) / 8;
    if (d)
        std::memcpy(data, d, n);
    if (m)
        std::memcpy(mask, m, n);
    rebuild();
    if (from_keyboard)
        update_text_without_highlight();
    else
        update_text();
}

void kel_hex_box::set_bits(uint8_t n) {
    bits = n;
    clamp_shape();
    rebuild();
    update_text();
}

void kel_hex_box::set_groups(uint8_t n) {
    groups = n;
    clamp_shape();
    rebuild();
    update_text();
}

bool kel_hex_box::get_data(uint8_t* out, int len) {
    if (len > 16) {
        ERROR_PRINT("len is too long\n");
        return false;
    }
    if (out && len > 0)
        std::memcpy(out, data, (size_t)len);
    return true;
}

bool kel_hex_box::get_mask(uint8_t* out, int len) {
    if (len > 16) {
        ERROR_PRINT("len is too long\n");
        return false;
    }
    if (out && len > 0)
        std::memcpy(out, mask, (size_t)len);
    return true;
}

void kel_hex_box::update_text() {
    std::string t;
    for (int i = digits() - 1; i >= 0; i--)
        t += value_hex[i];
    kel_line_edit::set_text(t.c_str());
    update_high_light_bit();
}

void kel_hex_box::update_text_without_highlight() {
    std::string t;
    for (int i = digits() - 1; i >= 0; i--)
        t += value_hex[i];
    kel_line_edit::set_text(t.c_str());
    select_text(0, 0);
}

void kel_hex_box::update_high_light_bit() {
    highlight = cursor;
    select_text(0, 0);
    if (highlight >= 0)
        select_text((uint32_t)highlight, (uint32_t)highlight + 1);
}

void kel_hex_box::edit_focus_handle() {
    if (keyboard) {
        edit_unfocus_handle();
        return;
    }
    cursor = 0;
    select_text(0, 0);
    update_high_light_bit();
}

void kel_hex_box::edit_unfocus_handle() {
    set_src(kEditOffPicture);
    select_text(0, 0);
}

void kel_hex_box::cb_event_key(kas_event_t* e) {
    const uint32_t key = lv_event_get_key(e);
    if (key == KAE_KEY_KNOB_B_LEFT && cursor > 0) {
        cursor--;
    } else if (key == KAE_KEY_KNOB_B_RIGHT && cursor < digits() - 1) {
        cursor++;
    } else if ((key == KAE_KEY_KNOB_A_LEFT || key == KAE_KEY_KNOB_A_RIGHT || key == KAE_KEY_KNOB_A_PRESS) &&
               cursor >= 0 && cursor < digits()) {
        const int d = digits() - cursor - 1;
        const char* at = std::strchr(kCycle, value_hex[d]);
        if (at && *at) {
            int i = (int)(at - kCycle);
            if (key == KAE_KEY_KNOB_A_RIGHT)
                i = (i + 1) % kCycleLen;
            else if (key == KAE_KEY_KNOB_A_LEFT)
                i = (i + kCycleLen - 1) % kCycleLen;
            const int hd = (bits + 3) / 4, g = d / hd, j = d % hd;
            const int first = g * bits + 4 * j, n = std::min(4, bits - 4 * j);
            if (kCycle[i] == 'X') {
                for (int b = 0; b < n; b++)
                    value_bin[first + b] = 'X';
                value_hex[d] = 'X';
            } else {
                // A digit of fewer than 4 bits takes at most its own largest value.
                const int v = std::min(i, (1 << n) - 1);
                for (int b = 0; b < n; b++)
                    value_bin[first + b] = (v >> b) & 1 ? '1' : '0';
                value_hex[d] = kCycle[v];
            }
            write_back();
        }
        update_text();
        from_keyboard = 0;
        send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    update_high_light_bit();
}

void kel_hex_box::close_keyboard() { close_tracked(keyboard); }

void kel_hex_box::cb_open_keyboard(kas_event_t* e) {
    if (gesture_kind(e) != kGestureDoubleTap)
        return;
    if (keyboard) {
        keyboard->center(); // one window: the open one comes back
    } else {
        keyboard = new kel_hex_bin_keyboard(gScreen(), title, data, mask, bits, groups);
        keyboard->add_event(get_event_keyboard(), this, &kel_hex_box::cb_keyboard_done);
        keyboard->add_event(LV_EVENT_DELETE, this, &kel_hex_box::cb_keyboard_deleted);
    }
    send_event(LV_EVENT_DEFOCUSED, nullptr);
}

void kel_hex_box::cb_keyboard_deleted(kas_event_t*) { keyboard = nullptr; }

void kel_hex_box::cb_keyboard_done(kas_event_t*) {
    if (!keyboard)
        return;
    from_keyboard = 1;
    send_event(LV_EVENT_DEFOCUSED, nullptr);
    keyboard->get_bytes(data, mask);
    const kel_hex_bin_textarea* t = keyboard->get_text_area();
    if (t->bit_width == bits && t->word_total == groups)
        keyboard->get_texts(value_hex, value_bin);
    else
        rebuild(); // the keyboard shows at most 32-bit words: take its bytes in our shape
    update_text();
    close_keyboard();
    send_event(get_event_keyboard(), nullptr);
}
