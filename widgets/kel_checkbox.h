#pragma once
// A single check box with a text after it.
#include <cstdint>

#include "data/lvgl_interface/kel_widget.h"

class kel_btn;
class kel_label;

class kel_checkbox : public kel_widget {
public:
    kel_checkbox(kel_obj* parent, const char* text);
    void set_checked(bool on);
    bool is_checked() const;
    void set_text_color(uint32_t argb);

    kel_btn* btn = nullptr;
    kel_label* label = nullptr;

private:
    void on_click(kas_event_t* e);
};

