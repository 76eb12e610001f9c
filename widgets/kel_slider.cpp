#include "widgets/kel_slider.h"

#include <cstdio>
#include <string>

#include "widgets/kel_bar.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint8_t kValueAbove = 0, kValueBelow = 1, kLabelsBefore = 2, kValueAfter = 3, kNoLabels = 4;
constexpr uint16_t kLabelFont = 16;
constexpr int16_t kProgressWidth = 300;
} // namespace

kel_slider::kel_slider(kel_obj* parent, const char* title, uint16_t w, uint8_t mode, uint8_t lay,
                       const char* unit_text, int value, int max, int min)
    : kel_widget_title(parent, title), max_value((uint16_t)max), min_value((uint16_t)min), width(w), layout(lay),
      label_mode(mode) {
    if (value > max)
        value = max;
    if (value < min)
        value = min;
    cur_value = (uint16_t)value;
    bar = new kel_bar(this, (int16_t)width, true, cur_value, max, min, true);
    if (layout == 0) {
        bar->set_pos(100, 0);
        lv_obj_align(this->title->obj, LV_ALIGN_LEFT_MID, 0, 0);
        this->title->set_width(100);
    } else if (layout == 1) {
        lv_obj_align(bar->obj, LV_ALIGN_TOP_LEFT, 0, 24);
    }
    if (label_mode != kNoLabels) {
        value_label = new kel_label(this, kLabelFont);
        unit_label = new kel_label(this, kLabelFont, unit_text ? unit_text : "");
        show_value();
    }
    bar->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_slider::on_bar_changed);
}

void kel_slider::place_labels() {
    if (!value_label)
        return;
    switch (label_mode) {
    case kValueAbove:
        lv_obj_align_to(value_label->obj, bar->obj, LV_ALIGN_OUT_TOP_MID, 0, 0);
        break;
    case kValueBelow:
        lv_obj_align_to(value_label->obj, bar->obj, LV_ALIGN_OUT_BOTTOM_MID, 0, 0);
        break;
    case kValueAfter:
        lv_obj_align_to(value_label->obj, bar->obj, LV_ALIGN_OUT_RIGHT_MID, 0, 0);
        break;
    case kLabelsBefore:
        if (layout == 0) {
            value_label->set_pos(100, 6);
            lv_obj_align(title->obj, LV_ALIGN_LEFT_MID, 0, 0);
        } else if (layout == 1) {
            lv_obj_align(value_label->obj, LV_ALIGN_TOP_LEFT, 0, 24);
        }
        break;
    default:
        break;
    }
    update_layout();
    lv_obj_align_to(unit_label->obj, value_label->obj, LV_ALIGN_OUT_RIGHT_MID, 0, 0);
    if (label_mode == kLabelsBefore) {
        update_layout();
        lv_obj_align_to(bar->obj, unit_label->obj, LV_ALIGN_OUT_RIGHT_MID, 0, 0);
    }
}

void kel_slider::show_value() {
    if (!value_label)
        return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", (int)cur_value);
    value_label->set_text(buf);
    update_layout();
    place_labels();
}

void kel_slider::on_bar_changed(kas_event_t*) {
    cur_value = (uint16_t)bar->get_value();
    show_value();
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_slider::set_value(int v) {
    if (v < min_value)
        v = min_value;
    else if (v > max_value)
        v = max_value;
    bar->set_value(v);
    cur_value = (uint16_t)v;
    show_value();
}

int kel_slider::get_value() const { return bar->get_value(); }

kel_progress_bar::kel_progress_bar(kel_obj* parent, const char* title) : kel_widget_title(parent, title) {
    background = new kel_img(this, (std::string(kBarFolder) + "progress_bar_bg.png").c_str());
    background->set_pos(0, 24);
    background->set_img_height(60);
    background->set_img_width(350);
    bar = new kel_bar(background, 0, false, 0, 100, 0, true);
    bar->set_bar_width(kProgressWidth);
    bar->center();
}

void kel_progress_bar::set_value(int v) { bar->set_value(v); }
