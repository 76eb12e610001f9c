#include "widgets/kel_open_ch_src.h"

#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_one_check_btns.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kChannels = 8;
const char* const kNames[kChannels] = {"C1", "C2", "C3", "C4", "M1", "M2", "M3", "M4"};
} // namespace

kel_open_ch_src::kel_open_ch_src(kel_obj* parent, const char* title, int16_t row_width) : kel_widget(parent) {
    caption = new kel_label(this, 16, title ? title : "");
    lv_obj_align(caption->obj, LV_ALIGN_LEFT_MID, 0, 0);
    row = new kel_one_check_btns(this, kChannels, 255, true);
    update_layout();
    row->set_pos((int16_t)(caption->get_x() + caption->get_width() + 20), 0);
    row->set_width(row_width);
    row->add_text(kNames, kChannels);
    lv_obj_set_scrollbar_mode(row->obj, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_scroll_snap_x(row->obj, LV_SCROLL_SNAP_START);
    row->add_flag(LV_OBJ_FLAG_SCROLL_ONE);
    row->clear_flag(LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    if (YControl* y = get_y_controller())
        for (int i = 0; i < kChannels; i++)
            if (YModel* m = y->get_model(i))
                m->bind_active(this);
    add_event(get_event_update(), this, &kel_open_ch_src::cb_update);
    row->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_open_ch_src::on_row_changed);
    refresh();
}

void kel_open_ch_src::refresh() {
    YControl* y = get_y_controller();
    for (int i = 0; i < kChannels; i++) {
        YModel* m = y ? y->get_model(i) : nullptr;
        if (kel_btn* b = row->get_btn(i))
            b->set_hidden(!(m && m->get_active()));
    }
}

void kel_open_ch_src::cb_update(kas_event_t*) { refresh(); }
void kel_open_ch_src::on_row_changed(kas_event_t*) { send_event(LV_EVENT_VALUE_CHANGED, nullptr); }
int kel_open_ch_src::get_selected() const { return row->get_selected(); }
