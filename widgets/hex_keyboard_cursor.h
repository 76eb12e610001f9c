#pragma once
// The display cursor of a hex keyboard window, one piece for every such keyboard: knob A one
// step anticlockwise or clockwise moves the display's cursor left or right, the four arrow
// buttons give the display the focus and move its cursor, and the knob LED is lit while the
// display has the focus. The keyboard keeps one as a member and binds it once its display and
// its arrows exist. Display is the keyboard's text area (cursor_left/right/up/down).
#include <cstdint>

#include "base/console_log.h"
#include "data/lvgl_interface/kel_obj.h"
#include "core/panel_leds/knob_led.h"
#include "toolkit/lvgl.h"
#include "base/panel_keys.h"

template <class Display>
class hex_keyboard_cursor {
public:
    // The key code of a key event on the display, as the keyboard reads it.
    using key_reader = uint32_t (*)(kas_event_t*);

    // The display's knob and focus events. Bound before the display's first focus, the LED
    // follows the focus from the start.
    void bind_display(Display* d, key_reader read) {
        display = d;
        read_key = read;
        d->add_event(LV_EVENT_KEY, this, &hex_keyboard_cursor::on_knob);
        d->add_event(LV_EVENT_FOCUSED, this, &hex_keyboard_cursor::on_focused);
        d->add_event(LV_EVENT_DEFOCUSED, this, &hex_keyboard_cursor::on_defocused);
    }

    void bind_arrows(kel_obj* left, kel_obj* right, kel_obj* up, kel_obj* down) {
        left->add_event(LV_EVENT_CLICKED, this, &hex_keyboard_cursor::on_left);
        right->add_event(LV_EVENT_CLICKED, this, &hex_keyboard_cursor::on_right);
        up->add_event(LV_EVENT_CLICKED, this, &hex_keyboard_cursor::on_up);
        down->add_event(LV_EVENT_CLICKED, this, &hex_keyboard_cursor::on_down);
    }

    // Gives the display the input focus.
    void focus() const {
        if (display && display->obj)
            lv_group_focus_obj(display->obj);
    }

    // The keyboard goes: the LED the display lit goes out.
    void release_led() {
        if (led_lit)
            knob_led_release();
    }

private:
    void on_knob(kas_event_t* e) {
        DEBUG_PRINT("cb_sel_changed\n");
        const uint32_t key = read_key(e);
        if (key == KAE_KEY_KNOB_A_LEFT)
            display->cursor_left();
        else if (key == KAE_KEY_KNOB_A_RIGHT)
            display->cursor_right();
    }
    void on_focused(kas_event_t*) {
        led_lit = true;
        knob_led_on();
    }
    void on_defocused(kas_event_t*) {
        led_lit = false;
        knob_led_release();
    }
    void on_left(kas_event_t*) {
        focus();
        display->cursor_left();
    }
    void on_right(kas_event_t*) {
        focus();
        display->cursor_right();
    }
    void on_up(kas_event_t*) {
        focus();
        display->cursor_up();
    }
    void on_down(kas_event_t*) {
        focus();
        display->cursor_down();
    }

    Display* display = nullptr;
    key_reader read_key = nullptr;
    bool led_lit = false;
};
