#pragma once
// A text label: white text in the system font at a chosen size.
#include "data/lvgl_interface/kel_obj.h"

class kel_label : public kel_obj {
public:
    explicit kel_label(kel_obj* parent);
    kel_label(kel_obj* parent, uint16_t size);
    kel_label(kel_obj* parent, uint16_t size, const char* text);
    // Under a bare toolkit object (screens, layers).
    explicit kel_label(lv_obj_t* parent, uint16_t size = 16, const char* text = nullptr);

    virtual void create(kel_obj* parent);
    void set_text(const char* text);
    // Width of the whole text in the label's font and letter spacing; 0 without object.
    int16_t get_text_width();
    void set_font_size(uint16_t size);
    void set_text_color(uint32_t argb);
    void set_text_rgb(uint32_t rgb);

protected:
    void create_on(lv_obj_t* parent);
};
