#pragma once
// A widget with a caption label (size 16, white): the base of captioned boxes.
#include "data/lvgl_interface/kel_widget.h"

class kel_label;

class kel_widget_title : public kel_widget {
public:
    kel_widget_title(kel_obj* parent, const char* text);
    ~kel_widget_title() override;
    void set_title(const char* text);
    kel_label* get_title_label() { return title; }
    int16_t get_title_width();
    const char* get_title_text();

    kel_label* title = nullptr;
};
