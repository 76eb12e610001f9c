#pragma once
// A picture that reacts to a tap and to vertical slides of the finger; the click that ends a
// slide is not taken as a tap.
#include "data/lvgl_interface/kel_img.h"

class kel_slide_img_base : public kel_img {
public:
    kel_slide_img_base(kel_obj* parent, const char* path);

    virtual void on_click() {}
    virtual void on_slide_down() {}
    virtual void on_slide_up() {}

    bool slid = false;

private:
    void cb_click(kas_event_t* e);
    void cb_gesture(kas_event_t* e);
};
