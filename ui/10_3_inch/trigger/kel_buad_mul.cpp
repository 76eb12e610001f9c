#include "ui/10_3_inch/trigger/kel_buad_mul.h"

#include "usr_lib/Assistant.h"
#include "board/api/input_records.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_key_line_edit.h"
#include "toolkit/lvgl.h"

kel_buad_mul::kel_buad_mul(kel_obj* parent, const char* caption, int count, const char* const* items, uint8_t custom,
                           const keyboard_limits& l, int layout, uint16_t width, uint16_t per_column)
    : kel_drop_btn_title(parent, caption, count, items, layout, width, per_column), custom_index(custom), limits(l) {
    custom_edit = new kel_key_line_edit(get_drop_btn(), (int16_t)(width - 30));
    custom_edit->set_text("1");
    custom_edit->set_input_unit((uint16_t)UNIT_BPS);
    custom_edit->enable_keyboard_input(limits, input_text, sizeof input_text);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_buad_mul::cb_value_changed);
    custom_edit->add_event(get_event_keyboard(), this, &kel_buad_mul::cb_value_input);
    update_view();
}

void kel_buad_mul::select_item(int index) {
    set_selected(index);
    if (index == custom_index)
        get_drop_btn()->set_text("");
    update_view();
}

double kel_buad_mul::get_custom_value() const { return custom_edit->get_input_value(); }

void kel_buad_mul::set_custom_value(double value) {
    custom_edit->set_input_value(value);
    update_view();
}

void kel_buad_mul::update_view() {
    if (get_selected() != custom_index) {
        const char* t = get_text(get_selected());
        custom_edit->set_text(t ? t : "");
        return;
    }
    Assistant a;
    a.set_value(get_custom_value(), UNIT_BPS, MULTIPLE_UNITY);
    char text[32] = {};
    a.LogicValueToStr(text, sizeof text, 2, 5, true);
    custom_edit->set_text(text);
}

void kel_buad_mul::cb_value_changed(kas_event_t*) {
    if (get_selected() != custom_index) {
        update_view();
        return;
    }
    GestureEvent g{};
    g.type = kGestureDoubleTap;
    custom_edit->send_event(get_event_gesture(), &g);
}

void kel_buad_mul::cb_value_input(kas_event_t*) {
    set_selected(custom_index);
    get_drop_btn()->set_text("");
    send_event(get_event_keyboard(), nullptr);
    update_view();
}
