#include "widgets/kel_keyboard_num.h"

kel_keyboard_num::kel_keyboard_num(kel_obj* parent, int16_t gap) : kel_keyboard(parent, KEYMAP_NUMERIC, gap) {
    reset_keys();
}
