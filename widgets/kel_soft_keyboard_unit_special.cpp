#include "widgets/kel_soft_keyboard_unit_special.h"

#include <cstdio>
#include <cstring>

#include "usr_lib/Assistant.h"
#include "widgets/kel_input_textarea.h"
#include "widgets/kel_keyboard_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_matrix_btns.h"
#include "toolkit/lvgl.h"

kel_soft_keyboard_unit_special::kel_soft_keyboard_unit_special(kel_obj* parent, const char* title, char* out,
                                                               uint8_t size)
    : kel_soft_keyboard_num_base(parent, title, out, size) {
    set_size(340, 395);
    unit_label = new kel_label(entry, 16, "");
    align_unit_label();
}

void kel_soft_keyboard_unit_special::align_unit_label() {
    if (unit_label && unit_label->obj)
        lv_obj_align(unit_label->obj, LV_ALIGN_RIGHT_MID, -10, 0);
}

const char* kel_soft_keyboard_unit_special::get_unit_label_text() {
    return unit_label && unit_label->obj ? lv_label_get_text(unit_label->obj) : "";
}

void kel_soft_keyboard_unit_special::build_unit_keys(const char** texts, uint8_t entries) {
    if (unit_keys)
        return;
    digits->update_layout();
    unit_keys = new kel_matrix_btns(background, texts, entries, 10, 10, false);
    use_key_pictures(unit_keys);
    unit_keys->set_pos((int16_t)(digits->get_x2() + 10), digits->get_y());
    unit_keys->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_soft_keyboard_unit_special::unit_changed);
    unit_keys->update_layout();
    widen_entry((int16_t)(unit_keys->get_x2() - digits->get_x()));
    unit_label->set_text(unit_keys->get_btn_text(0) ? unit_keys->get_btn_text(0) : "");
    align_unit_label();
}

void kel_soft_keyboard_unit_special::set_value_text(const char* t) {
    if (!t)
        return;
    Assistant a;
    LogicValue v;
    v.oUnit.unit = UNIT_NONE;
    v.oUnit.Multiple = MULTIPLE_UNITY;
    a.parse_text(t, (int)std::strlen(t), &v);
    char num[64];
    std::snprintf(num, sizeof num, "%.3lf", v.Value);
    entry->set_text(num);
    const std::string label = std::string(GetMultiple(v.oUnit.Multiple)) + GetUnit(v.oUnit.unit);
    unit_label->set_text(label.c_str());
    align_unit_label();
    entry->select_all(true);
}

int kel_soft_keyboard_unit_special::set_out_text(const char* t) {
    if (out_text && out_size)
        out_text[0] = '\0';
    write_out(t);
    return 1;
}

void kel_soft_keyboard_unit_special::unit_changed(kas_event_t*) {
    const char* caption = unit_keys->get_selected_text();
    if (!caption)
        return;
    char typed[1100];
    entry->get_text(typed, sizeof typed);
    text = typed;
    unit_label->set_text(caption);
    align_unit_label();
    text += caption;
    if (set_out_text(text.c_str()) != 0)
        send_keyboard();
    close();
}
