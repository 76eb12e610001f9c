#include "ui/10_3_inch/storage/kel_save.h"

#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/storage/kel_img_save.h"
#include "ui/10_3_inch/storage/kel_setting_save.h"
#include "ui/10_3_inch/storage/kel_wave_save.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/storage/storage_cell_widgets.h"

namespace {
constexpr std::int16_t kWidth = 576, kHeight = 260;
constexpr std::int16_t kKindButtonWidth = 150;
constexpr std::uint32_t kScrollbarColor = 0x9D9D9D;

// A kind's page ends at its last row: a box taller than its rows let the save page scroll on
// past them into empty page (the waveform and setup pages, whose rows fit, scrolled too).
void fit_to_rows(kel_obj* page) {
    lv_obj_update_layout(page->obj);
    lv_coord_t bottom = 0;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(page->obj); ++i) {
        lv_obj_t* row = lv_obj_get_child(page->obj, (int32_t)i);
        bottom = LV_MAX(bottom, (lv_coord_t)(lv_obj_get_y(row) + lv_obj_get_height(row)));
    }
    if (bottom > 0)
        page->set_height((std::int16_t)bottom);
}
} // namespace

kel_save::kel_save(kel_obj* parent) : kel_page(parent, "SAVE") {
    set_size(kWidth, kHeight);
    add_flag(LV_OBJ_FLAG_SCROLLABLE);
    // Pictures take no presses: without this a drag would reach the window, not the page.
    add_flag(LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_scroll_dir(obj, LV_DIR_VER);
    bind_scroll();
    lv_obj_set_style_width(obj, 3, LV_PART_SCROLLBAR);
    lv_obj_set_style_radius(obj, 1, LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_color(obj, lv_color_hex(kScrollbarColor), LV_PART_SCROLLBAR);

    kind = new kel_sto_choice(this, page_row_caption(this, 0), page_row_options(this, 0), STO_BYTE_CELL(save_type),
                              true);
    kind->set_pos(20, 0);
    kind->set_check_look(true);
    kind->set_btn_width(kKindButtonWidth);
    kind->changed = [this] { show_sub_page(); };
    kind->add_event(get_event_update(), this, &kel_save::on_kind_update);
    show_sub_page();
}

void kel_save::show_sub_page() {
    const int k = kel_storage_control::instance().get_save_type();
    kind->set_selected(k);
    if (sub_page && k == sub_kind)
        return;
    if (kel_obj* old = sub_page) {
        sub_page = nullptr;
        old->close();
    }
    sub_kind = k;
    if (k == 0)
        sub_page = new kel_img_save(this);
    else if (k == 1)
        sub_page = new kel_wave_save(this);
    else if (k == 2)
        sub_page = new kel_setting_save(this);
    if (!sub_page)
        return;
    sub_page->set_pos(kind->get_x(), sto_below(kind));
    fit_to_rows(sub_page);
    // The scroll bar of the kind before goes with it when the new rows fit.
    lv_obj_invalidate(obj);
    sub_page->add_event(LV_EVENT_DELETE, this, &kel_save::on_sub_page_gone);
}

void kel_save::on_sub_page_gone(kas_event_t*) { sub_page = nullptr; }
