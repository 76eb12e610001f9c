#include "widgets/kel_file_list_cont.h"

#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_widget.h"
#include "toolkit/lvgl.h"

namespace {
const std::string kListFolder = "/run/media/mmcblk0p7/oscillograph/picture_suc/storage/file_list/";
kel_img_set same_three(const std::string& p) { return {p, p, p}; }
std::string text_of(kel_label* l) { return l && l->obj ? lv_label_get_text(l->obj) : ""; }
constexpr int kNameWeight = 4, kAWeight = 6, kBWeight = 3, kCWeight = 4;
} // namespace

kel_file_list_cont::kel_file_list_cont(kel_obj* parent, const std::string& icon_p, const file_row_texts& texts,
                                       uint16_t width, bool a, bool b, bool c)
    : kel_btn(parent, same_three(kListFolder + "file_list_on_nor.png"), same_three(kListFolder + "file_list_off_nor.png"),
              false),
      show_column_a(a), show_column_b(b), show_column_c(c), row_width(width), name(texts.name),
      column_a_text(texts.column_a), column_b_text(texts.column_b), column_c_text(texts.column_c), icon_path(icon_p) {
    set_img_width((int16_t)row_width);
    set_img_height(36);
    set_size((int16_t)row_width, 36);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    set_flex_row();
    lv_obj_set_flex_align(obj, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);

    name_box = new kel_widget(this);
    name_box->set_width(36);
    name_box->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_style_pad_top(name_box->obj, 10, 0);
    lv_obj_set_style_pad_bottom(name_box->obj, 10, 0);
    lv_obj_set_flex_grow(name_box->obj, 5);
    icon = new kel_img(name_box, icon_path.c_str());
    lv_obj_align(icon->obj, LV_ALIGN_LEFT_MID, 10, 0);
    name_label = new kel_label(name_box, 16, name.c_str());
    update_layout();
    lv_obj_align(name_label->obj, LV_ALIGN_LEFT_MID, (lv_coord_t)(icon->get_x() + icon->get_width() + 10), 0);
    lv_label_set_long_mode(name_label->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
    name_label->add_flag(LV_OBJ_FLAG_SCROLLABLE);
    if (show_column_a) {
        column_a_label = column(column_a_text, kAWeight);
        weights = 11;
    }
    if (show_column_b) {
        column_b_label = column(column_b_text, kBWeight);
        weights += kBWeight;
    }
    if (show_column_c) {
        column_c_label = column(column_c_text, kCWeight);
        weights += kCWeight;
    }
    check_box = new kel_checkbox(this, "");
    lv_obj_set_flex_grow(check_box->obj, 3);
    check_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_list_cont::on_check);
    weights += 2;
    name_label->set_width((int16_t)(row_width * kNameWeight / weights));
    if (column_a_label)
        column_a_label->set_width((int16_t)(row_width * kAWeight / weights));
    if (column_b_label)
        column_b_label->set_width((int16_t)(row_width * kBWeight / weights));
    if (column_c_label)
        column_c_label->set_width((int16_t)(row_width * kCWeight / weights));
    check_box->set_hidden(true);
    check_box->set_checked(checked);
}

kel_label* kel_file_list_cont::column(const std::string& text, int) {
    // The columns keep the widths of their weights (set below) rather than growing into the
    // free space, so that the header and the rows line up whatever their texts.
    auto* l = new kel_label(this, 16, text.c_str());
    lv_label_set_long_mode(l->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
    lv_obj_set_style_pad_top(l->obj, 10, 0);
    lv_obj_set_style_pad_bottom(l->obj, 10, 0);
    return l;
}

void kel_file_list_cont::on_check(kas_event_t*) {
    checked = check_box->is_checked();
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_file_list_cont::set_checked_row(bool on) {
    checked = on;
    check_box->set_checked(on);
}

void kel_file_list_cont::set_check_visible(bool on) { check_box->set_hidden(!on); }
std::string kel_file_list_cont::get_name_text() { return text_of(name_label); }
std::string kel_file_list_cont::get_column_a_text() { return text_of(column_a_label); }
std::string kel_file_list_cont::get_column_b_text() { return text_of(column_b_label); }
std::string kel_file_list_cont::get_column_c_text() { return text_of(column_c_label); }
