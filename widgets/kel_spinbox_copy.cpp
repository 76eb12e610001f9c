#include "widgets/kel_spinbox_copy.h"

#include <cfloat>
#include <cmath>

#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_style.h"
#include "widgets/knob_keys.h"
#include "toolkit/lvgl.h"
#include "widgets/spin_format.h"

namespace {
constexpr uint32_t kCursorColour = 0x3399FF;
}

kel_spinbox_copy::kel_spinbox_copy(kel_obj* parent, int16_t width, uint8_t d, int8_t maxb, int8_t minb, uint8_t k)
    : kel_key_line_edit(parent, width), max_bit(maxb), min_bit(minb), digits(d), kind(k) {
    add_event(LV_EVENT_KEY, this, &kel_spinbox_copy::cb_event_key);
    add_event(LV_EVENT_CLICKED, this, &kel_spinbox_copy::cb_spin_focus);
    add_event(LV_EVENT_DEFOCUSED, this, &kel_spinbox_copy::cb_spin_unfocus);
    kel_style(label, LV_PART_SELECTED).set_prop_color(LV_STYLE_BG_COLOR, 0xFF000000 | kCursorColour);
    update_select_char();
    knob_icon = new kel_img(this, kSpinKnobPicture);
    lv_obj_align(knob_icon->obj, LV_ALIGN_RIGHT_MID, -2, 0);
    knob_icon->set_hidden(true);
}

bool kel_spinbox_copy::range_valid() const { return min_value < max_value && max_value - min_value > DBL_EPSILON; }

void kel_spinbox_copy::set_value(double x) {
    if (std::fabs(x - cur_value) <= DBL_EPSILON)
        return;
    cur_value = x;
    sel_bit = (int8_t)get_top_digit(cur_value);
    update_select_char();
}

void kel_spinbox_copy::set_value_quiet(double x) {
    if (std::fabs(x - cur_value) <= DBL_EPSILON)
        return;
    cur_value = x;
    update_select_char();
}

void kel_spinbox_copy::set_sel_bit(int8_t b) {
    sel_bit = b;
    update_select_char();
}

void kel_spinbox_copy::set_unit_kind(uint8_t k) {
    kind = k;
    update_select_char();
}

void kel_spinbox_copy::set_range(double max, double min) {
    max_value = max;
    min_value = min;
}

void kel_spinbox_copy::update_select_char() {
    const spin_text t = spin_format(kind, digits, min_bit, edit_mode, sel_bit, " ", cur_value);
    kel_line_edit::set_text(t.text.c_str());
    if (edit_mode)
        select_text((uint32_t)t.cursor_start, (uint32_t)(t.cursor_start + t.cursor_len));
    else
        select_text(0, 0);
}

void kel_spinbox_copy::cb_event_key(kas_event_t* e) {
    const uint32_t key = event_key(e);
    if (key == KAE_KEY_KNOB_B_LEFT) {
        if (sel_bit < max_bit)
            sel_bit++;
    } else if (key == KAE_KEY_KNOB_B_RIGHT) {
        if (sel_bit > min_bit)
            sel_bit--;
    } else if (key == KAE_KEY_KNOB_A_RIGHT || key == KAE_KEY_STEP_UP) {
        const double before = cur_value;
        cur_value += pow10_clamped(sel_bit);
        if (range_valid() && cur_value > max_value)
            cur_value = before;
        step_dir = 1;
        send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    } else if (key == KAE_KEY_KNOB_A_LEFT || key == KAE_KEY_STEP_DOWN) {
        const double before = cur_value;
        cur_value -= pow10_clamped(sel_bit);
        if (range_valid() && cur_value < min_value)
            cur_value = before;
        step_dir = 0;
        send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    }
    update_select_char();
}

void kel_spinbox_copy::cb_spin_focus(kas_event_t*) {
    edit_mode = true;
    sel_bit = (int8_t)get_top_digit(cur_value);
    update_select_char();
    knob_icon->set_hidden(false);
    spin_focus_handle();
}

void kel_spinbox_copy::cb_spin_unfocus(kas_event_t*) {
    edit_mode = false;
    sel_bit = (int8_t)get_top_digit(cur_value);
    update_select_char();
    knob_icon->set_hidden(true);
    spin_unfocus_handle();
}
