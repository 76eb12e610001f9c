#pragma once
// The keyboard fixture plus a keypad input device in the default group, so that knob keys reach
// the focused field as the key panel delivers them (the keypad active while they are handled).
#include <cstdint>

#include "tests/widgets/keyboard_fixture.h"

namespace osc::test {

class ValueWidgetTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        lv_indev_drv_init(&key_drv);
        key_drv.type = LV_INDEV_TYPE_KEYPAD;
        key_drv.user_data = this;
        key_drv.read_cb = [](lv_indev_drv_t* d, lv_indev_data_t* data) {
            auto* self = (ValueWidgetTest*)d->user_data;
            data->key = self->key_code;
            data->state = self->key_down ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
        };
        keypad = lv_indev_drv_register(&key_drv);
        lv_indev_set_group(keypad, group);
    }
    // Presses and releases key k on the keypad with target focused.
    void knob(kel_obj* target, uint32_t k) {
        if (!lv_obj_get_group(target->obj))
            lv_group_add_obj(group, target->obj);
        lv_group_focus_obj(target->obj);
        key_code = k;
        key_down = true;
        lv_indev_read_timer_cb(key_drv.read_timer);
        key_down = false;
        lv_indev_read_timer_cb(key_drv.read_timer);
    }

    lv_indev_drv_t key_drv;
    lv_indev_t* keypad = nullptr;
    uint32_t key_code = 0;
    bool key_down = false;
};

} // namespace osc::test
