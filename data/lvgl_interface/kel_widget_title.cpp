#include "data/lvgl_interface/kel_widget_title.h"

#include <cstdio>

#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_style.h"
#include "toolkit/lvgl.h"

kel_widget_title::kel_widget_title(kel_obj* parent, const char* text) : kel_widget(parent) {
    title = new kel_label(this, 16, text);
    kel_style(this, 0).set_prop_num(LV_STYLE_OPA, 255);
}

kel_widget_title::~kel_widget_title() { std::printf("kel_widget_title::~kel_widget_title()\r\n"); }

void kel_widget_title::set_title(const char* text) {
    if (title)
        title->set_text(text);
}

int16_t kel_widget_title::get_title_width() { return title ? title->get_text_width() : 0; }

const char* kel_widget_title::get_title_text() { return title && title->obj ? lv_label_get_text(title->obj) : nullptr; }
