#include "widgets/kel_line_edit.h"

#include <cstdio>
#include <cstring>

#include "widgets/kel_input_textarea.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_style.h"
#include "core/panel_leds/knob_led.h"
#include "toolkit/lvgl.h"

kel_line_edit::kel_line_edit(kel_obj* parent, int16_t width) : kel_img(parent, kEditOffPicture) {
    led_enable = 1;
    editing = 0;
    set_img_width(width);
    set_src(kEditOffPicture);
    label = new kel_label(this, 16, "edit");
    label->center();
    add_event(LV_EVENT_PRESSED, this, &kel_line_edit::on_pressed);
    add_event(LV_EVENT_RELEASED, this, &kel_line_edit::on_released);
    add_event(LV_EVENT_CLICKED, this, &kel_line_edit::cb_edit_focus);
    add_event(LV_EVENT_DEFOCUSED, this, &kel_line_edit::cb_edit_unfocus);
    add_event(LV_EVENT_LEAVE, this, &kel_line_edit::cb_edit_unfocus);
    kel_style sel(label, LV_PART_SELECTED);
    sel.set_prop_color(LV_STYLE_BG_COLOR, kSelectionColour);
    sel.set_prop_num(LV_STYLE_BG_OPA, 255);
}

void kel_line_edit::on_delete(kas_event_t* e) {
    close_keyboard();
    kel_img::on_delete(e);
}

void kel_line_edit::on_pressed(kas_event_t*) { set_src(kEditOffHoldPicture); }
void kel_line_edit::on_released(kas_event_t*) { set_src(kEditOffPicture); }

const char* kel_line_edit::get_text() {
    const char* t = label && label->obj ? lv_label_get_text(label->obj) : nullptr;
    return t ? t : "";
}

void kel_line_edit::select_text(uint32_t start, uint32_t end) {
    if (!label || !label->obj)
        return;
    lv_label_set_text_sel_start(label->obj, start);
    lv_label_set_text_sel_end(label->obj, end);
}

void kel_line_edit::select_whole_text() { select_text(0, _lv_txt_get_encoded_length(get_text()) + 1); }

void kel_line_edit::set_text(const char* text) {
    label->set_text(text ? text : "");
    if (editing)
        select_whole_text();
}

void kel_line_edit::cb_edit_focus(kas_event_t*) {
    std::puts("kel_line_edit::cb_edit_focus\r");
    set_src(kEditOnPicture);
    if (led_enable)
        knob_led_on();
    editing = 1;
    select_whole_text();
    edit_focus_handle();
}

void kel_line_edit::cb_edit_unfocus(kas_event_t*) {
    std::puts("kel_line_edit::cb_edit_unfocus\r");
    set_src(kEditOffPicture);
    if (led_enable)
        knob_led_release();
    editing = 0;
    select_text(0, 0);
    edit_unfocus_handle();
}
