#pragma once
// A caption with an image button; the button's clicks reach the owner on the captioned widget.
#include <cstdint>

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_widget_title.h"

class kel_btn_title : public kel_widget_title {
public:
    kel_btn_title(kel_obj* parent, const char* title, const kel_img_set& checked_set, const kel_img_set& normal_set,
                  bool checkable, uint8_t layout);
    kel_btn_title(kel_obj* parent, const char* title, const kel_img_set& normal_set, uint8_t layout);
    kel_btn_title(kel_obj* parent, const char* title, uint8_t layout);

    void set_layout(uint8_t layout);
    // Layout 0: the button stands at btn_x unless the caption reaches it, then 10 px after it.
    void fit_btn();
    void set_btn_pos(int16_t x, int16_t y);
    void refit();
    void set_btn_width(int16_t w);
    void set_checked(bool c);
    bool is_checked() const;
    void set_normal_images(const kel_img_set& s);
    void set_checked_images(const kel_img_set& s);
    void set_images(const kel_img_set& checked_set, const kel_img_set& normal_set);
    void set_text(const char* text);
    void set_text_at(const char* text, int16_t x, int16_t y);
    kel_label* get_label();
    const char* get_text();

    kel_btn* btn = nullptr;
    uint8_t layout = 0;
    uint16_t btn_x = 100;
    uint16_t btn_y = 24;

private:
    void finish(uint8_t layout);
    void on_click(kas_event_t* e);
};
