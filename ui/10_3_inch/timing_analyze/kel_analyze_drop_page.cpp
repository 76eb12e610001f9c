#include "ui/10_3_inch/timing_analyze/kel_analyze_drop_page.h"

#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint16_t kDropWidth = 160;
} // namespace

kel_analyze_drop_page::kel_analyze_drop_page(kel_obj* parent, const char* menu_name, const analyze_drop_row* rows,
                                             int count)
    : kel_page(parent, menu_name), rows_(rows), drops((size_t)count) {
    set_size(parent ? parent->get_width() : 840, 190);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    add_page_lines(this);
    for (int i = 0; i < count; i++) {
        std::vector<const char*> o = page_row_options(this, i);
        auto* d = new kel_drop_btn_title(this, page_row_caption(this, i), (int)o.size(), o.data(), 0, kDropWidth, 0);
        drops[(size_t)i] = d;
        rows[i].bind(d);
        d->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_drop_page::cb_changed);
        d->add_event(get_event_update(), this, &kel_analyze_drop_page::cb_update);
    }
}

void kel_analyze_drop_page::show_all() {
    for (size_t i = 0; i < drops.size(); i++) {
        if (rows_[i].decoder_line)
            flags.decoder_step();
        drops[i]->set_selected(rows_[i].get());
    }
}

int kel_analyze_drop_page::item_of(kas_event_t* e) const {
    lv_obj_t* t = lv_event_get_current_target(e);
    for (size_t i = 0; i < drops.size(); i++)
        if (drops[i]->obj == t)
            return (int)i;
    return -1;
}

void kel_analyze_drop_page::cb_changed(kas_event_t* e) {
    const int i = item_of(e);
    if (i < 0)
        return;
    const int v = drops[(size_t)i]->get_selected();
    if (rows_[i].decoder_line)
        flags.decoder_change_check(v != rows_[i].get());
    rows_[i].set(v);
}

void kel_analyze_drop_page::cb_update(kas_event_t* e) {
    const int i = item_of(e);
    if (i < 0)
        return;
    if (rows_[i].decoder_line)
        flags.decoder_step();
    drops[(size_t)i]->set_selected(rows_[i].get());
}
