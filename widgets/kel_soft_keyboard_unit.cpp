#include "widgets/kel_soft_keyboard_unit.h"

#include <cstring>
#include <string>

#include "widgets/keyboard_text.h"
#include "widgets/kel_input_textarea.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"

kel_soft_keyboard_unit::kel_soft_keyboard_unit(kel_obj* parent, const keyboard_limits& lim, char* out, uint8_t size,
                                               int16_t u)
    : kel_soft_keyboard_num(parent, lim, out, size, u) {
    unit_label = new kel_label(entry, 16, GetUnit(unit));
    if (unit_label->obj)
        lv_obj_align(unit_label->obj, LV_ALIGN_RIGHT_MID, -10, 0);
}

void kel_soft_keyboard_unit::get_value_text(char* dst, size_t size) {
    if (!dst || size == 0)
        return;
    kel_soft_keyboard_num::get_value_text(dst, size);
    const std::string t = std::string(dst) + GetUnit(unit);
    copy_text_bounded(dst, size, t.c_str());
}

void kel_soft_keyboard_unit::set_value_text(const char* t) {
    if (!t)
        return;
    formatter.set_value(0, unit, MULTIPLE_UNITY);
    formatter.parse_value(t, (int)std::strlen(t));
    char v[30];
    formatCurrency(v, formatter.get_logic_value()->Value);
    set_input_text(v);
}
