#include "ui/10_3_inch/awg/view/awg_view_modes.h"

#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_one_check_btns.h"
#include "data/language/language_keyed_texts.h"

awg_view_modes& awg_modes() {
    static awg_view_modes m;
    return m;
}

kel_btn* awg_caption_button(kel_obj* parent, const char* key, int16_t x, int16_t y) {
    auto* b = new kel_btn(parent, widget_img_set("list/list_off.png", "list/list_hold.png", "list/list_hov.png"));
    b->stretch_width(100);
    b->set_text(get_awg_text(key));
    b->set_pos(x, y);
    return b;
}
