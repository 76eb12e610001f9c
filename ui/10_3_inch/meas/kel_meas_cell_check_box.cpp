#include "ui/10_3_inch/meas/kel_meas_cell_check_box.h"

#include <algorithm>

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_one_check_btns.h"
#include "core/measure/kel_meas_control.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kCaptionInset = 28;
}

kel_meas_cell_check_box::kel_meas_cell_check_box(kel_obj* parent, const char* title, int count,
                                                 const char* const* texts, const meas_u8_cell_ops& o)
    : kel_one_check_box(parent, title, count, texts, 0, 0), ops(o) {
    set_check_look(true);
    set_button_width(0);
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_meas_cell_check_box::cb_choice);
    add_event(get_event_update(), this, &kel_meas_cell_check_box::cb_update);
    (kel_meas_control::instance().*ops.bind)(this);
}

void kel_meas_cell_check_box::set_button_width(int16_t least) {
    // The check look puts the caption 28 pixels in; a picture narrower than its caption would
    // be widened by the caption and tiled.
    int widest = 0;
    for (kel_btn* b : btns->btns)
        widest = std::max(widest, static_cast<int>(b->get_text_width()));
    set_btn_width(static_cast<int16_t>(std::max<int>(least, widest + kCaptionInset + 8)));
}

std::uint8_t kel_meas_cell_check_box::stored() const { return (kel_meas_control::instance().*ops.get)(); }

void kel_meas_cell_check_box::refresh() {
    set_selected(stored());
    if (refresh_hook)
        refresh_hook();
}

void kel_meas_cell_check_box::cb_update(kas_event_t*) { refresh(); }

void kel_meas_cell_check_box::cb_choice(kas_event_t*) {
    const int choice = get_selected();
    if (choice < 0)
        return;
    if (choice_hook && choice_hook(choice))
        return;
    (kel_meas_control::instance().*ops.set)(static_cast<std::uint8_t>(choice), true);
}
