#include "widgets/kel_one_check_box.h"

#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_line_edit_box.h"
#include "widgets/kel_one_check_btns.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kOneTrack = 255;
constexpr int16_t kCheckInset = 28; // a check-look caption starts after the mark
}

kel_one_check_box::kel_one_check_box(kel_obj* parent, const char* title, int count, const char* const* texts,
                                     uint8_t layout, int direction)
    : kel_widget_title(parent, title) {
    btns = new kel_one_check_btns(this, count, direction == 1 ? 1 : kOneTrack, true);
    place_captioned_field(this, btns, layout);
    btns->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_one_check_box::on_row_changed);
    if (texts)
        btns->add_text(texts, count);
}

void kel_one_check_box::on_row_changed(kas_event_t*) { send_event(LV_EVENT_VALUE_CHANGED, nullptr); }

void kel_one_check_box::set_selected(int i) {
    const int index = (int8_t)i;
    if (index < btns->get_count())
        btns->set_selected(index);
}

int kel_one_check_box::get_selected() const { return btns->get_selected(); }
void kel_one_check_box::add_text(const char* const* texts, int n) { btns->add_text(texts, n); }

void kel_one_check_box::set_btn_gap(int16_t g) {
    btns->set_btn_gap(g);
    refresh_style();
}

void kel_one_check_box::set_btn_gap_y(int16_t g) {
    btns->set_btn_gap_y(g);
    refresh_style();
}

void kel_one_check_box::set_check_look(bool on) {
    if (!on)
        return;
    btns->set_all_btn_images(
        widget_img_set("one_check_btns/check_on.png", "one_check_btns/check_on_hold.png",
                       "one_check_btns/check_on_hov.png"),
        widget_img_set("one_check_btns/check_off.png", "one_check_btns/check_off_hold.png",
                       "one_check_btns/check_off_hov.png"));
    for (kel_btn* b : btns->btns)
        if (kel_label* l = b->get_label())
            lv_obj_align(l->obj, LV_ALIGN_LEFT_MID, kCheckInset, 0);
    // The pictures widen with the caption that now starts after the check mark.
    btns->set_caption_inset(kCheckInset);
}

void kel_one_check_box::set_btn_width(int16_t w) { btns->set_btn_width(w); }
void kel_one_check_box::set_btn_hidden(int i) { btns->set_btn_hidden(i); }
