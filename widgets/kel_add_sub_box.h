#pragma once
// A captioned value field with "+" and "-" buttons beside it. The box holds no value: it tells
// its owner the direction of each request (buttons, knob A) and the owner changes the text.
#include <cstdint>

#include "widgets/keyboard_limits.h"
#include "data/lvgl_interface/kel_widget_title.h"

class kel_btn;
class kel_key_line_edit;
struct kel_img_set;

inline constexpr const char* kAddSubFolder = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/add_sub_box/";

class kel_add_sub_box : public kel_widget_title {
public:
    enum : uint8_t { kMinus = 0, kPlus = 1, kPressed = 2 };

    kel_add_sub_box(kel_obj* parent, const char* title, int16_t edit_width, uint8_t layout);

    uint8_t get_event_value() const { return event_value; }
    void set_text(const char* text);
    const char* get_text();
    kel_key_line_edit* get_edit() { return edit; }
    void enable_keyboard_input(const keyboard_limits& limits, char* result_buf, uint8_t size);
    void set_input_limits(const keyboard_limits& limits);
    void get_input_limits(keyboard_limits* out);
    void set_unit(uint16_t unit);
    double get_input_value() const;
    void close_keyboard();
    void set_keyboard_title(const char* title);
    void set_plus_images(const kel_img_set& set);
    void set_minus_images(const kel_img_set& set);
    // The caption's width in the side-by-side layout: the field and its buttons follow it.
    virtual void set_caption_width(int16_t width);

    kel_btn* plus_btn = nullptr;
    kel_btn* minus_btn = nullptr;
    kel_key_line_edit* edit = nullptr;
    uint8_t event_value = kMinus;

private:
    void cb_event_key(kas_event_t* e);
    void cb_plus(kas_event_t* e);
    void cb_minus(kas_event_t* e);
    void cb_keyboard(kas_event_t* e);
};
