#pragma once
// A captioned bar with a knob, a value label and a unit label; the progress bar: a bar without
// knob on a background picture.
#include <cstdint>

#include "data/lvgl_interface/kel_widget_title.h"

class kel_bar;
class kel_img;
class kel_label;

class kel_slider : public kel_widget_title {
public:
    // label_mode: 0 value above the bar, 1 below, 2 before it, 3 after it, 4 no labels.
    kel_slider(kel_obj* parent, const char* title, uint16_t width, uint8_t label_mode, uint8_t layout,
               const char* unit_text, int value, int max, int min);

    void set_value(int v);
    int get_value() const;

    kel_bar* bar = nullptr;
    uint16_t max_value = 0;
    uint16_t min_value = 0;
    uint16_t cur_value = 0;
    uint16_t width = 0;
    uint8_t layout = 0;
    uint8_t label_mode = 0;
    kel_label* value_label = nullptr;
    kel_label* unit_label = nullptr;

private:
    void place_labels();
    void show_value();
    void on_bar_changed(kas_event_t* e);
};

class kel_progress_bar : public kel_widget_title {
public:
    kel_progress_bar(kel_obj* parent, const char* title);
    void set_value(int v);

    kel_bar* bar = nullptr;
    kel_img* background = nullptr;
};
