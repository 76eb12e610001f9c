#include "ui/10_3_inch/meas/stati_window_parts.h"

#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_window.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/meas/stati_source_info.h"

namespace {
constexpr int16_t kNoTitleX = 120;
constexpr int16_t kWidth = 500;
constexpr int16_t kHeight = 300;
constexpr uint16_t kSourceFont = 20;
constexpr std::uint8_t kExcludeLevel = 5;
} // namespace

void frame_stati_window(kel_window* w, kel_label** src1_label, kel_label** src2_label) {
    w->set_size(kWidth, kHeight);
    w->center();
    w->enable_title_drag();
    w->add_close_btn();
    w->set_outside_close(true);
    w->set_exclude(kExcludeLevel, false);
    *src1_label = new kel_label(w->get_title_bar(), kSourceFont, "");
    *src2_label = new kel_label(w->get_title_bar(), kSourceFont, "");
}

void place_y_label(kel_label* l, kel_img* coor, int16_t dy) {
    if (!l || !l->obj || !coor)
        return;
    coor->update_layout();
    l->update_layout();
    l->set_pos(static_cast<int16_t>(coor->get_x() - 2 - l->get_width()),
               static_cast<int16_t>(coor->get_y() + dy - l->get_height() / 2));
}

void centre_label_at(kel_label* l, int16_t x, int16_t y) {
    if (!l || !l->obj)
        return;
    l->update_layout();
    l->set_pos(static_cast<int16_t>(x - l->get_width() / 2), y);
}

void apply_stati_info(kel_window* w, const stati_source_info& info, kel_label* src1_label, kel_label* src2_label,
                      kel_label* unit_label) {
    const std::uint32_t c1 = info.colour1(), c2 = info.colour2();
    w->set_title(info.title.c_str());
    w->set_title_color(c1);
    int16_t x = kNoTitleX;
    if (kel_label* t = w->get_title_label(); t && t->obj) {
        t->update_layout();
        x = static_cast<int16_t>(t->get_x() + t->get_width() + 10);
    }
    if (src1_label && src1_label->obj) {
        src1_label->set_text(info.src1_text.c_str());
        src1_label->set_text_rgb(c1);
        lv_obj_align(src1_label->obj, LV_ALIGN_LEFT_MID, x, 0);
        src1_label->update_layout();
        x = static_cast<int16_t>(src1_label->get_x() + src1_label->get_width());
    }
    if (src2_label && src2_label->obj) {
        src2_label->set_text(info.src2_text.c_str());
        src2_label->set_text_rgb(c2);
        lv_obj_align(src2_label->obj, LV_ALIGN_LEFT_MID, x, 0);
    }
    if (unit_label)
        unit_label->set_text(info.unit_text.c_str());
}
