#include "widgets/kel_checkbox.h"

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_one_check_btns.h"
#include "toolkit/lvgl.h"

kel_checkbox::kel_checkbox(kel_obj* parent, const char* text) : kel_widget(parent) {
    btn = new kel_btn(this,
                      widget_img_set("checkbox/check_on.png", "checkbox/check_on_hold.png", "checkbox/check_on_hov.png"),
                      widget_img_set("checkbox/check_off.png", "checkbox/check_off_hold.png",
                                     "checkbox/check_off_hov.png"),
                      true);
    btn->add_event(LV_EVENT_CLICKED, this, &kel_checkbox::on_click);
    label = new kel_label(this, 16, text ? text : "");
    update_layout();
    lv_obj_align(label->obj, LV_ALIGN_LEFT_MID, btn->get_x() + btn->get_width(), 0);
}

void kel_checkbox::on_click(kas_event_t*) { send_event(LV_EVENT_VALUE_CHANGED, nullptr); }
void kel_checkbox::set_checked(bool on) { btn->set_checked(on); }
bool kel_checkbox::is_checked() const { return btn->is_checked(); }
void kel_checkbox::set_text_color(uint32_t argb) { label->set_text_color(argb); }
