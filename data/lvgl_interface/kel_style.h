#pragma once
// Designates one style, a wrapper's local style for a selector or a caller-owned record, and
// sets properties on it; the helper owns nothing.
#include "toolkit/lvgl.h"

class kel_obj;

class kel_style {
public:
    // obj's local style for selector, created when missing. A null wrapper logs and gives a
    // helper whose setters do nothing; so does a wrapper without toolkit object.
    kel_style(kel_obj* obj, int selector = 0);
    explicit kel_style(lv_style_t* style);

    // Sets prop and refreshes the wrapped object for it.
    void set_prop(lv_style_prop_t prop, lv_style_value_t value);
    void set_prop_num(lv_style_prop_t prop, int32_t v);
    void set_prop_color(lv_style_prop_t prop, uint32_t argb);
    void set_prop_ptr(lv_style_prop_t prop, const void* p);
    // Set without refreshing (building, or followed by kel_obj::refresh_style).
    void set_pad(int16_t left, int16_t right, int16_t top, int16_t bottom);
    void set_pad_hor(int16_t left, int16_t right);
    void set_pad_ver(int16_t top, int16_t bottom);
    void set_size(int16_t width, int16_t height);
    void set_pos(int16_t x, int16_t y);

    lv_style_t* style = nullptr;
    kel_obj* obj = nullptr;
    int selector = 0;

private:
    void set_raw(lv_style_prop_t prop, int32_t v);
};
