#include "data/lvgl_interface/kel_btn.h"

#include <cstdio>

#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_style.h"
#include "data/lvgl_interface/kel_widget.h"
#include "toolkit/lvgl.h"

kel_btn::kel_btn(kel_obj* parent, const kel_img_set& cs, const kel_img_set& ns, bool checkable)
    : kel_img(parent, ns.normal.c_str()), checked_set(cs), normal_set(ns) {
    create(parent, checkable);
}

kel_btn::kel_btn(kel_obj* parent, const kel_img_set& ns) : kel_btn(parent, kel_img_set{}, with_defaults(ns), false) {}

kel_btn::kel_btn(kel_obj* parent) : kel_btn(parent, kel_img_set{}) {}

kel_img_set kel_btn::with_defaults(const kel_img_set& s) {
    kel_img_set r = s;
    if (r.normal.empty())
        r.normal = kSwitchOff;
    if (r.hold.empty())
        r.hold = kSwitchOffHold;
    if (r.hover.empty())
        r.hover = kSwitchOffHover;
    return r;
}

void kel_btn::create(kel_obj*, bool checkable) {
    if (!obj)
        return;
    add_event(LV_EVENT_RELEASED, this, &kel_btn::on_released);
    add_event(LV_EVENT_PRESSED, this, &kel_btn::on_pressed);
    if (checkable) {
        add_event(LV_EVENT_CLICKED, this, &kel_btn::on_clicked);
        toggle_bound = true;
    }
    kel_style(this, 0).set_prop_num(LV_STYLE_OPA, 255);
}

void kel_btn::show_normal() {
    if (!current().normal.empty())
        set_src(current().normal.c_str());
}

void kel_btn::on_released(kas_event_t*) { show_normal(); }

void kel_btn::on_pressed(kas_event_t*) {
    if (!current().hold.empty())
        set_src(current().hold.c_str());
}

void kel_btn::on_clicked(kas_event_t*) {
    checked = !checked;
    std::printf("btn state = %d\r\n", checked ? 1 : 0);
    show_normal();
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_btn::set_checked(bool c) {
    checked = c;
    show_normal();
}

void kel_btn::set_normal_images(const kel_img_set& s) {
    normal_set = s;
    show_normal();
}

void kel_btn::set_checked_images(const kel_img_set& s) {
    checked_set = s;
    show_normal();
}

void kel_btn::set_images(const kel_img_set& c, const kel_img_set& n) {
    checked_set = c;
    normal_set = n;
    show_normal();
}

void kel_btn::make_checkable(const kel_img_set& c) {
    checked_set = c;
    show_normal();
    if (!toggle_bound && obj) {
        add_event(LV_EVENT_CLICKED, this, &kel_btn::on_clicked);
        toggle_bound = true;
    }
}

void kel_btn::set_text(const char* text) {
    if (!label) {
        label = new kel_label(this, 16, text);
        label->center();
    } else {
        label->set_text(text);
    }
}

void kel_btn::set_text_at(const char* text, int16_t x, int16_t y) {
    if (!label)
        label = new kel_label(this, 16, text);
    else
        label->set_text(text);
    label->set_pos(x, y);
}

void kel_btn::align_label(lv_align_t align, int16_t x, int16_t y) {
    if (label && label->obj)
        lv_obj_align(label->obj, align, x, y);
}

int16_t kel_btn::get_text_width() { return label ? label->get_text_width() : 0; }

void kel_btn::set_label_font_size(uint16_t size) {
    if (label)
        label->set_font_size(size);
}

void kel_btn::set_label_color(uint32_t colour) {
    if (label)
        label->set_text_color(colour);
}

void kel_btn::set_disabled(bool disabled) {
    if (!disabled) {
        if (disabled_overlay) {
            disabled_overlay->close();
            disabled_overlay = nullptr;
        }
        return;
    }
    if (!obj || disabled_overlay)
        return;
    update_layout();
    int16_t a[4];
    get_area(a);
    disabled_overlay = new kel_img(this, kDisabledPicture);
    disabled_overlay->set_pos(0, 0);
    disabled_overlay->stretch(a[2] - a[0], a[3] - a[1]);
}
