#include "widgets/kel_keyboard_full.h"

#include <cctype>
#include <cstring>
#include <string>

#include "widgets/kel_input_textarea.h"
#include "toolkit/lvgl.h"

namespace {

constexpr const char* kFirstRowLower[13] = {"`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "="};
constexpr const char* kFirstRowShift[13] = {"~", "!", "@", "#", "$", "%", "^", "&", "*", "(", ")", "_", "+"};
// The punctuation keys of rows 2 to 4 in reading order: "[" "]" backslash ";" "'" "," "." "/".
constexpr const char* kPunctLower[8] = {"[", "]", "\\", ";", "'", ",", ".", "/"};
constexpr const char* kPunctCaps[8] = {"[", "]", "\\", ";", "`", ",", ".", "/"};
constexpr const char* kPunctShift[8] = {"{", "}", "|", ":", "\"", "<", ">", "?"};

constexpr struct {
    const char* caption;
    const char* picture;
} kBigIcons[] = {{"<left>", "full/big_left"}, {"<righ>", "full/big_right"}};

// The caption of key i of the lower map in the map of (shift, caps).
std::string caption_for(const char* lower, bool shift, bool caps, int& first_row, int& punct) {
    const bool upper_letters = caps; // (true, true) shift and (false, true) caps show capitals
    const bool shifted = shift;
    if (first_row >= 0 && first_row < 13) {
        const int i = first_row++;
        return shifted ? kFirstRowShift[i] : kFirstRowLower[i];
    }
    if (std::strlen(lower) == 1 && std::islower((unsigned char)lower[0]))
        return std::string(1, upper_letters ? (char)std::toupper((unsigned char)lower[0]) : lower[0]);
    for (int p = 0; p < 8; p++) {
        if (p == punct && std::strcmp(lower, kPunctLower[p]) == 0) {
            punct++;
            return shifted ? kPunctShift[p] : caps ? kPunctCaps[p] : kPunctLower[p];
        }
    }
    return lower;
}

} // namespace

kel_keyboard_full::kel_keyboard_full(kel_obj* parent, int16_t gap) : kel_keyboard(parent, KEYMAP_FULL_LOWER, gap) {
    shift = false;
    caps = false;
    reset_keys();
}

void kel_keyboard_full::update_special_keys() {
    for (uint8_t i = 0; i < count; i++) {
        const char* t = get_btn_text(i);
        for (const auto& ic : kBigIcons) {
            if (t && !std::strcmp(t, ic.caption)) {
                const kel_img_set s = keyboard_img_set(ic.picture);
                set_btn_images(i, s, s);
                set_label_hidden(i, true);
            }
        }
    }
}

void kel_keyboard_full::show_map() {
    const keyboard_map& m = get_keyboard_map(KEYMAP_FULL_LOWER);
    std::string captions[kFullKeyCount];
    const char* ptrs[kFullKeyCount];
    int first_row = 0, punct = 0;
    uint8_t k = 0;
    for (uint8_t e = 0; e < m.entry_count && k < kFullKeyCount; e++) {
        if (!std::strcmp(m.entries[e], "\n")) {
            first_row = -1; // rows 2 to 4
            continue;
        }
        if (first_row >= 13)
            first_row = -1;
        captions[k] = caption_for(m.entries[e], shift, caps, first_row, punct);
        ptrs[k] = captions[k].c_str();
        k++;
    }
    add_text(ptrs, k);
}

void kel_keyboard_full::bind_keys() { add_event(LV_EVENT_VALUE_CHANGED, this, &kel_keyboard_full::cb_key_full); }

void kel_keyboard_full::cb_key_full(kas_event_t*) {
    const char* t = get_selected_text();
    if (!target || !t)
        return;
    if (edit_key(t, true))
        return;
    if (!std::strcmp(t, "Backspace")) {
        target->del_char();
        target->select_all(false);
    } else if (!std::strcmp(t, "space")) {
        target->add_text(" ");
        target->select_all(false);
    } else if (!std::strcmp(t, "+/-")) {
        toggle_sign();
    } else {
        input_key();
    }
}

void kel_keyboard_full::input_key() {
    const std::string t = get_selected_text() ? get_selected_text() : "";
    if (t == "Caps") {
        caps = !caps;
        show_map();
    } else if (t == "Shift") {
        shift = !shift;
        caps = !caps;
        show_map();
    } else if (t == "Backspace") {
        if (target)
            target->del_char();
    } else if (t == "Enter") {
        if (target)
            target->select_all(false);
    } else if (target) {
        target->add_text(t.c_str());
        target->select_all(false);
    }
}
