#include "widgets/kel_dropdown.h"

#include <cstdio>
#include <string>

#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_line_edit_box.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_btns.h"
#include "toolkit/lvgl.h"

namespace {
const std::string kBackground = std::string(kWidgetPictures) + "dropdown/dropdown_bg.png";
const std::string kBackgroundPressed = std::string(kWidgetPictures) + "dropdown/dropdown_bg_press.png";
constexpr uint16_t kFontSize = 14;
} // namespace

kel_dropdown::kel_dropdown(kel_obj* parent, const char* title, int option_count, const char* const* options,
                           uint8_t layout)
    : kel_widget_title(parent, title) {
    lv_obj_t* dd = lv_dropdown_create(obj);
    dropdown = kel_obj_sample::wrap(dd);
    place_captioned_field(this, dropdown, layout);
    dropdown->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_dropdown::on_value_changed);
    dropdown->add_event(LV_EVENT_PRESSED, this, &kel_dropdown::on_pressed);
    dropdown->add_event(LV_EVENT_RELEASED, this, &kel_dropdown::on_released);
    dropdown->add_event(LV_EVENT_CLICKED, this, &kel_dropdown::on_clicked);
    lv_dropdown_clear_options(dd);
    std::printf("option_count=%d\r\n", option_count);
    int size = 0;
    while (options && options[size])
        size++;
    std::printf("size1111111111=%d\r\n", size);
    for (int i = 0; i < size && i < option_count; i++)
        lv_dropdown_add_option(dd, options[i], (uint32_t)i);
    background = new kel_img(dropdown, kBackground.c_str());
    background->clear_flag(LV_OBJ_FLAG_CLICKABLE);
    label = new kel_label(background, kFontSize, size > 0 && option_count > 0 ? options[0] : "");
    label->center();
    lv_font_t* font = kasv_font_manager::instance().get_font(kSystemFontFile, kFontSize, 0);
    if (font)
        lv_obj_set_style_text_font(dd, font, 0);
    lv_obj_set_style_text_color(dd, lv_color_hex(0xFF0000), 0);
    lv_obj_set_style_text_opa(dd, 0, 0);
    lv_obj_set_size(dd, background->get_width(), background->get_height());
    lv_obj_set_style_bg_opa(dd, 0, 0);
    lv_obj_set_style_radius(dd, 0, 0);
    lv_obj_set_style_border_width(dd, 0, 0);
    lv_obj_set_style_pad_all(dd, 0, 0);
    lv_obj_set_style_text_opa(label->obj, 255, 0);
}

void kel_dropdown::refresh_text() {
    char buf[33];
    lv_dropdown_get_selected_str(dropdown->obj, buf, sizeof buf);
    label->set_text(buf);
    label->center();
}

void kel_dropdown::on_value_changed(kas_event_t*) {
    refresh_text();
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_dropdown::on_pressed(kas_event_t*) { background->set_src(kBackgroundPressed.c_str()); }
void kel_dropdown::on_released(kas_event_t*) { background->set_src(kBackground.c_str()); }

void kel_dropdown::on_clicked(kas_event_t*) {
    lv_obj_t* list = lv_dropdown_get_list(dropdown->obj);
    lv_font_t* font = kasv_font_manager::instance().get_font(kSystemFontFile, kFontSize, 0);
    if (list && font)
        lv_obj_set_style_text_font(list, font, 0);
}

void kel_dropdown::set_selected(uint16_t i) {
    lv_dropdown_set_selected(dropdown->obj, i);
    refresh_text();
}

uint16_t kel_dropdown::get_selected() { return lv_dropdown_get_selected(dropdown->obj); }

void kel_dropdown::set_width(int16_t w) {
    lv_obj_set_width(dropdown->obj, w);
    background->set_img_width(w);
}

void kel_dropdown::clear_options() { lv_dropdown_clear_options(dropdown->obj); }
void kel_dropdown::add_option(const char* text, uint32_t position) {
    lv_dropdown_add_option(dropdown->obj, text ? text : "", position);
}
