#include "widgets/kel_page_index_edit.h"

#include <cstdio>
#include <cstdlib>

#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"
#include "base/panel_keys.h"

kel_page_index_edit::kel_page_index_edit(kel_obj* parent, const keyboard_text_limits* limits, int16_t width)
    : kel_text_key_edit(parent, limits, width) {
    add_event(LV_EVENT_KEY, this, &kel_page_index_edit::cb_key);
}

void kel_page_index_edit::cb_key(kas_event_t* e) {
    const uint32_t key = lv_event_get_key(e);
    if (key == KAE_KEY_KNOB_A_LEFT || key == KAE_KEY_KNOB_A_RIGHT) {
        const int16_t n =
            (int16_t)(std::strtol(out_buf, nullptr, 10) + (key == KAE_KEY_KNOB_A_RIGHT ? 1 : -1));
        const long min = std::strtol(min_buf, nullptr, 10), max = std::strtol(max_buf, nullptr, 10);
        if (n < min || n > max)
            return;
        std::snprintf(out_buf, kTextEditResultSize, "%d", n);
        set_text(out_buf);
        send_event(get_event_keyboard(), nullptr);
    } else if (key == KAE_KEY_KNOB_A_PRESS && !keyboard) {
        open_keyboard();
    }
}
