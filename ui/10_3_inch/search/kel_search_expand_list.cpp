#include "ui/10_3_inch/search/kel_search_expand_list.h"

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_table_cell.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kListPics = "/run/media/mmcblk0p7/oscillograph/picture_suc/decode/event_list/";
constexpr int kTapGesture = 2;

kel_img_set pic_set(const char* stem) {
    const std::string d = std::string(kListPics) + stem;
    return {d + ".png", d + "_hold.png", d + "_hov.png"};
}
} // namespace

kel_search_expand_list::kel_search_expand_list(kel_obj* parent, const std::uint16_t* widths, std::uint16_t columns,
                                               int level, bool has_fold_btn, bool fold_checked)
    : kel_widget(parent) {
    if (!obj)
        return;
    lv_obj_set_flex_flow(obj, LV_FLEX_FLOW_ROW);
    lv_obj_set_style_pad_all(obj, 0, 0);
    lv_obj_set_style_pad_column(obj, 0, 0);
    lv_obj_set_size(obj, LV_SIZE_CONTENT, kRowHeight);
    spacers = has_fold_btn ? (level > 1 ? level - 1 : 0) : (level > 0 ? level : 0);
    for (int i = 0; i < spacers; ++i) {
        auto* s = new kel_widget(this);
        s->set_size(kRowHeight, kRowHeight);
    }
    if (has_fold_btn) {
        fold_btn = new kel_btn(this, pic_set("fold"), pic_set("unfold"), true);
        fold_btn->set_checked(fold_checked);
        fold_btn->add_event(LV_EVENT_CLICKED, this, &kel_search_expand_list::cb_fold);
    }
    table = new kel_table_list(this, widths, columns);
    if (table->obj)
        lv_obj_add_flag(table->obj, LV_OBJ_FLAG_EVENT_BUBBLE);
    table->add_event(get_event_gesture(), this, &kel_search_expand_list::cb_gesture);
}

void kel_search_expand_list::set_row_texts(const std::vector<std::string>& texts) {
    if (!table)
        return;
    for (std::size_t i = 0; i < texts.size() && i < table->cells.size(); ++i)
        table->set_cell_text(static_cast<std::uint16_t>(i), texts[i]);
}

void kel_search_expand_list::set_selected(bool selected) {
    selected_ = selected;
    if (table)
        table->set_selected(selected);
}

void kel_search_expand_list::cb_fold(kas_event_t*) {
    if (node_)
        node_->expanded ^= 1;
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_search_expand_list::cb_gesture(kas_event_t* e) {
    if (gesture_kind(e) == kTapGesture)
        send_event(get_event_selected(), nullptr);
}
