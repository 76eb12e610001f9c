#include "widgets/kel_color_adj.h"

#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_slider.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kBackPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/window/back_btn_bg.png";
}

kel_color_adj::kel_color_adj(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "DEFAULT_SET", true, true, false) {
    set_size(400, 240);
    if (background)
        background->set_src(kBackPic);
    static const char* const kNames[3] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
        parts[i] = new kel_slider(background, kNames[i], 300, 3, 0, "", 0, 255, 0);
        parts[i]->set_pos(10, static_cast<int16_t>(10 + 50 * i));
        parts[i]->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_color_adj::cb_color_change);
    }
}

void kel_color_adj::cb_color_change(kas_event_t*) {
    rgb = 0;
    for (int i = 0; i < 3; ++i)
        rgb = (rgb << 8) | (static_cast<uint32_t>(parts[i]->get_value()) & 0xFF);
}
