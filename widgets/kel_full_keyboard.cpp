#include "widgets/kel_full_keyboard.h"

#include <cstring>
#include <string>

#include "widgets/keyboard_text.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_input_textarea.h"
#include "widgets/kel_keyboard.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_soft_keyboard_base.h"
#include "toolkit/lvgl.h"

kel_full_keyboard::kel_full_keyboard(kel_obj* parent, const char* title, char* out, uint8_t size)
    : kel_window(gScreen(), kWindowTitleHeight, kKeyboardMenu, true, true, false), out_text(out), out_size(size) {
    if (title) {
        set_title(title);
        set_title_fixed(true);
    }
    set_size(860, 390);
    if (out_text && out_size)
        std::memset(out_text, 0, out_size);
    place_keyboard_window(this, parent);
    entry = new kel_input_textarea(background, "");
    entry->stretch(750, kEntryHeight);
    entry->set_pos(15, 15);
    entry->update_layout();
    keyboard = new kel_keyboard(background, KEYMAP_FULL_LOWER, 10);
    keyboard->reset_keys();
    keyboard->set_pos(entry->get_x(), (int16_t)(entry->get_y2() + 15));
    // The keys are read here rather than by the pad's own handler: Caps, Enter and Backspace
    // are commands, not text.
    keyboard->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_full_keyboard::cb_key);
    enable_title_drag();
    center();
}

void kel_full_keyboard::cb_key(kas_event_t*) {
    const char* t = keyboard->get_selected_text();
    if (!t)
        return;
    if (!std::strcmp(t, "Caps")) {
        upper = !upper;
        const keyboard_map& m = get_keyboard_map(upper ? KEYMAP_FULL_UPPER : KEYMAP_FULL_LOWER);
        const char* captions[64];
        uint8_t k = 0;
        for (uint8_t e = 0; e < m.entry_count; e++)
            if (std::strcmp(m.entries[e], "\n") != 0)
                captions[k++] = m.entries[e];
        keyboard->add_text(captions, k);
    } else if (!std::strcmp(t, "Enter")) {
        std::string text(1100, '\0');
        entry->get_text(&text[0], text.size());
        copy_text_bounded(out_text, out_size, text.c_str());
        send_event(get_event_keyboard(), nullptr);
    } else if (!std::strcmp(t, "Backspace") || !std::strcmp(t, "<del>")) {
        entry->del_char();
    } else if (!std::strcmp(t, "<left>")) {
        entry->cursor_left();
    } else if (!std::strcmp(t, "<righ>")) {
        entry->cursor_right();
    } else if (!std::strcmp(t, "Tab")) {
        entry->add_text("  ");
    } else if (std::strcmp(t, "Shift") != 0) {
        entry->add_text(t);
    }
    entry->select_all(false);
}
