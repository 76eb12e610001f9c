#include "widgets/kel_drop_btn_spinbox_title.h"

#include "widgets/kel_drop_btn.h"
#include "widgets/kel_spinbox_copy.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int16_t kArrowRoom = 36;
}

void kel_drop_btn_spinbox_title::set_values(const double* v, int n) {
    if (n < 0)
        n = 0;
    if (n > 255)
        n = 255;
    values.assign(v, v + (v ? n : 0));
    value_count = (uint8_t)values.size();
}

bool kel_drop_btn_spinbox_title::find_value(double x, int* index) const {
    for (int i = 0; i < value_count; i++)
        if (values[i] == x) {
            if (index)
                *index = i;
            return true;
        }
    return false;
}

void kel_drop_btn_spinbox_title::set_value(bool on, double x) {
    custom_on = on;
    custom_value = x;
    if (on) {
        if (!spinbox) {
            spinbox = new kel_spinbox_copy(drop_btn, (int16_t)(drop_btn->get_width() - kArrowRoom), spin_digits,
                                           (int8_t)spin_max_bit, spin_min_bit, (uint8_t)spin_kind);
            spinbox->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_drop_btn_spinbox_title::on_spin_changed);
        }
        drop_btn->set_selected(drop_btn->get_custom_index());
        spinbox->set_hidden(false);
        spinbox->set_value(x);
        drop_btn->set_text(" ");
        return;
    }
    int i = 0;
    if (find_value(x, &i))
        drop_btn->set_selected(i);
    if (spinbox)
        spinbox->set_hidden(true);
}

void kel_drop_btn_spinbox_title::on_spin_changed(kas_event_t*) { send_event(LV_EVENT_VALUE_CHANGED, nullptr); }

double kel_drop_btn_spinbox_title::get_value_at(int i) {
    if (custom_on && spinbox && i == drop_btn->get_custom_index())
        return spinbox->get_value();
    if (i >= 0 && i == drop_btn->get_custom_index())
        return custom_value;
    // Items past the values have none.
    return i >= 0 && i < value_count ? values[i] : 0;
}

double kel_drop_btn_spinbox_title::get_value() {
    if (custom_on && spinbox)
        return spinbox->get_value();
    return get_value_at(drop_btn->get_selected());
}

void kel_drop_btn_spinbox_title::set_spin_params(uint8_t digits, uint8_t max_bit, int8_t min_bit, int kind) {
    spin_digits = digits;
    spin_max_bit = max_bit;
    spin_min_bit = min_bit;
    spin_kind = kind;
}
