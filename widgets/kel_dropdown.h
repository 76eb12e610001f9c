#pragma once
// A caption and a toolkit dropdown over a picture; a label on the picture shows the choice.
#include <cstdint>

#include "data/lvgl_interface/kel_widget_title.h"

class kel_img;
class kel_label;

class kel_dropdown : public kel_widget_title {
public:
    // options: a null-terminated array; at most option_count of them are added.
    kel_dropdown(kel_obj* parent, const char* title, int option_count, const char* const* options, uint8_t layout);

    void set_selected(uint16_t i);
    uint16_t get_selected();
    void refresh_text();
    void set_width(int16_t w);
    void clear_options();
    void add_option(const char* text, uint32_t position);

    kel_obj* dropdown = nullptr;
    kel_label* label = nullptr;
    kel_img* background = nullptr;

private:
    void on_value_changed(kas_event_t* e);
    void on_pressed(kas_event_t* e);
    void on_released(kas_event_t* e);
    void on_clicked(kas_event_t* e);
};
