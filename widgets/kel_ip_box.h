#pragma once
// A captioned IP address field that shows a committed address only when it is one (prompt 85
// otherwise) and then sends "keyboard" on the box.
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "data/lvgl_interface/kel_widget_title.h"

class kel_ip_edit;

class kel_ip_box : public kel_widget_title {
public:
    kel_ip_box(kel_obj* parent, const keyboard_text_limits* limits, uint16_t width, uint8_t layout);

    void set_text(const char* text);
    const char* get_text();
    // An address as inet_pton stores it (network order); -1 is 255.255.255.255.
    void set_ip(int32_t addr);
    int32_t get_ip();
    const char* get_out_text();
    void set_keyboard_disabled(bool on);
    kel_ip_edit* get_edit() { return edit; }

    kel_ip_edit* edit = nullptr;
    uint8_t layout = 0;
    uint16_t width = 0;
    const keyboard_text_limits* limits = nullptr;

private:
    void cb_check_ip(kas_event_t* e);
};
