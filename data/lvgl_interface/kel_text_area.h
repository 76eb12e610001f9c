#pragma once
// A borderless, transparent multi-line text box that never scrolls past its text.
#include "data/lvgl_interface/kel_obj.h"

class kel_text_area : public kel_obj {
public:
    explicit kel_text_area(kel_obj* parent);
    explicit kel_text_area(lv_obj_t* parent);
    virtual void create(kel_obj* parent);
    // A new text always shows from its first line.
    void set_text(const char* text);

protected:
    void create_on(lv_obj_t* parent);
};
