#include "ui/10_3_inch/timing_analyze/analyze_key_btn.h"

#include <string>

#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_keyboard.h"

kel_btn* analyze_key_btn(kel_obj* parent, const char* text, int16_t width) {
    const std::string keys = kKeyPictureDir;
    auto* b = new kel_btn(parent, kel_img_set{keys + "btn_off.png", keys + "btn_hold.png", keys + "btn_hov.png"});
    b->set_img_width(width);
    b->set_text(text);
    return b;
}
