#include "widgets/knob_keys.h"

#include "toolkit/lvgl.h"

uint32_t active_keypad_key() {
    lv_indev_t* in = lv_indev_get_act();
    if (!in || lv_indev_get_type(in) != LV_INDEV_TYPE_KEYPAD)
        return 0;
    return lv_indev_get_key(in) & 0xFFFF;
}

uint32_t event_key(lv_event_t* e) {
    const uint32_t k = active_keypad_key();
    return k ? k : (e ? lv_event_get_key(e) & 0xFFFF : 0);
}
