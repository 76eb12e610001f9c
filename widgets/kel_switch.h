#pragma once
// A captioned on/off switch with the state written on it.
#include <cstdint>

#include "data/lvgl_interface/kel_widget_title.h"

class kel_btn;
class kel_label;

class kel_switch : public kel_widget_title {
public:
    kel_switch(kel_obj* parent, const char* title, uint8_t layout);
    ~kel_switch() override;
    void set_checked(bool on);
    bool is_checked() const;
    void set_state_texts(const char* on_text, const char* off_text);

    kel_btn* btn = nullptr;
    kel_label* on_label = nullptr;
    kel_label* off_label = nullptr;

private:
    void show_state();
    void on_click(kas_event_t* e);
};
