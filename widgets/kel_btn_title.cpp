#include "widgets/kel_btn_title.h"

#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"

kel_btn_title::kel_btn_title(kel_obj* parent, const char* title, const kel_img_set& c, const kel_img_set& n,
                             bool checkable, uint8_t lay)
    : kel_widget_title(parent, title) {
    btn = new kel_btn(this, c, n, checkable);
    finish(lay);
}

kel_btn_title::kel_btn_title(kel_obj* parent, const char* title, const kel_img_set& n, uint8_t lay)
    : kel_widget_title(parent, title) {
    btn = new kel_btn(this, n);
    finish(lay);
}

kel_btn_title::kel_btn_title(kel_obj* parent, const char* title, uint8_t lay) : kel_widget_title(parent, title) {
    btn = new kel_btn(this);
    finish(lay);
}

void kel_btn_title::finish(uint8_t lay) {
    set_layout(lay);
    btn->add_event(LV_EVENT_CLICKED, this, &kel_btn_title::on_click);
}

void kel_btn_title::on_click(kas_event_t*) { send_event(LV_EVENT_CLICKED, nullptr); }

void kel_btn_title::set_layout(uint8_t lay) {
    layout = lay;
    if (layout == 1) {
        btn->set_pos(0, 24);
    } else if (layout == 0) {
        btn->set_pos(100, 0);
        fit_btn();
        lv_obj_align(title->obj, LV_ALIGN_LEFT_MID, 0, 0);
        title->set_width(100);
    }
}

void kel_btn_title::fit_btn() {
    if (layout != 0)
        return;
    const int c = title ? title->get_text_width() : 0;
    if (btn_x >= c) {
        if (btn->get_x() != btn_x || btn->get_y() != 0)
            btn->set_pos((int16_t)btn_x, 0);
    } else if (btn->get_x() <= c + 10) {
        btn->set_pos((int16_t)(c + 10), 0);
    }
}

void kel_btn_title::set_btn_pos(int16_t x, int16_t y) {
    btn_x = (uint16_t)x;
    btn_y = (uint16_t)y;
    btn->set_pos(x, y);
    if (layout == 0)
        fit_btn();
}

void kel_btn_title::refit() {
    if (layout == 0)
        fit_btn();
}

void kel_btn_title::set_btn_width(int16_t w) { btn->set_img_width(w); }
void kel_btn_title::set_checked(bool c) { btn->set_checked(c); }
bool kel_btn_title::is_checked() const { return btn->is_checked(); }
void kel_btn_title::set_normal_images(const kel_img_set& s) { btn->set_normal_images(s); }
void kel_btn_title::set_checked_images(const kel_img_set& s) { btn->set_checked_images(s); }
void kel_btn_title::set_images(const kel_img_set& c, const kel_img_set& n) { btn->set_images(c, n); }
void kel_btn_title::set_text(const char* text) { btn->set_text(text); }
void kel_btn_title::set_text_at(const char* text, int16_t x, int16_t y) { btn->set_text_at(text, x, y); }
kel_label* kel_btn_title::get_label() { return btn->get_label(); }
const char* kel_btn_title::get_text() {
    kel_label* l = btn->get_label();
    return l && l->obj ? lv_label_get_text(l->obj) : "";
}
