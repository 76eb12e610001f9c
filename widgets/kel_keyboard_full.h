#pragma once
// The QWERTY keyboard: Caps and Shift switch the captions among the lower, caps, shift and
// shift-lower maps; Shift stays on until pressed again.
#include "widgets/kel_keyboard.h"

inline constexpr uint8_t kFullKeyCount = 54;

class kel_keyboard_full : public kel_keyboard {
public:
    kel_keyboard_full(kel_obj* parent, int16_t gap);

    void update_special_keys() override;
    void input_key() override;

    bool is_shift() const { return shift; }
    bool is_caps() const { return caps; }

    bool shift = false;
    bool caps = false;

protected:
    void bind_keys() override;

private:
    void show_map();
    void cb_key_full(kas_event_t* e);
};
