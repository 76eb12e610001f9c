#include "widgets/kel_file_list_title.h"

#include "widgets/kel_checkbox.h"
#include "widgets/kel_file_list.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kHeaderBg = "/run/media/mmcblk0p7/oscillograph/picture_suc/storage/file_list/file_list_title_bg.png";
}

file_list_factory_t& file_list_factory() {
    static file_list_factory_t f;
    return f;
}

kel_file_list_title::kel_file_list_title(kel_obj* parent, const file_row_texts& caps, const std::string& p,
                                         uint16_t width, uint32_t mask, bool a, bool b, bool c)
    : kel_widget(parent), show_column_a(a), show_column_b(b), show_column_c(c), row_width(width), type_mask(mask),
      path(p), captions(caps) {
    header = new kel_file_list_cont(this, "", captions, row_width, a, b, c);
    header->set_normal_images(kel_img_set{kHeaderBg, kHeaderBg, kHeaderBg});
    header->set_img_width((int16_t)row_width);
    header->set_img_height(36);
    header->set_size((int16_t)row_width, 36);
    header->clear_flag(LV_OBJ_FLAG_CLICKABLE);
    header->set_check_visible(check_mode);
    header->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_list_title::on_header_changed);
    {
        auto& make = file_list_factory();
        list = make ? make(this, path, row_width, type_mask, a, b, c)
                    : new kel_file_list(this, path, row_width, type_mask, a, b, c);
        if (list) {
            update_layout();
            list->set_pos(0, (int16_t)(header->get_y() + header->get_height()));
            list->add_flag(LV_OBJ_FLAG_EVENT_BUBBLE);
            list->set_width((int16_t)row_width);
            list->set_check_visible(check_mode);
            list->set_row_count(kDefaultRows);
            list->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_list_title::on_list_changed);
        }
    }
}

void kel_file_list_title::on_header_changed(kas_event_t*) {
    if (header->is_checked_row() != all_checked) {
        all_checked = header->is_checked_row();
        if (list)
            list->set_all_checked(all_checked);
    }
    cb_list_changed();
}

void kel_file_list_title::cb_list_changed() { send_event(LV_EVENT_VALUE_CHANGED, nullptr); }

void kel_file_list_title::on_list_changed(kas_event_t*) {
    // 0 of 0 entries checked counts as all.
    const bool all = get_checked_count() >= (list ? list->get_count() : 0);
    if (!all && header->is_checked_row()) {
        header->set_checked_row(false);
        all_checked = false;
    } else if (all && !header->is_checked_row()) {
        header->set_checked_row(true);
        all_checked = true;
    }
}

void kel_file_list_title::set_check_visible(bool on) {
    check_mode = on;
    header->set_check_visible(on);
    if (list)
        list->set_check_visible(on);
}

void kel_file_list_title::set_all_checked(bool on) {
    if (list)
        list->set_all_checked(on);
}
bool kel_file_list_title::get_checked(int i) { return list && list->get_checked(i); }
int kel_file_list_title::get_checked_count() { return list ? list->get_checked_count() : 0; }
void kel_file_list_title::get_checked_names(std::vector<std::string>& out) {
    if (list)
        list->get_checked_names(out);
}
bool kel_file_list_title::show_file(const std::string& p, uint32_t mask) {
    return list && list->show_file(p, mask);
}
void kel_file_list_title::clear_rows() {
    if (list)
        list->clear_rows();
}
void kel_file_list_title::set_selected_id(int i) {
    if (list)
        list->set_selected_id(i);
}
void kel_file_list_title::select_by_name(const std::string& n) {
    if (list)
        list->select_by_name(n);
}
void kel_file_list_title::set_row_count(int n) {
    if (list)
        list->set_row_count(n);
}
int kel_file_list_title::get_selected_id() { return list ? list->get_selected_id() : -1; }
std::string kel_file_list_title::get_selected_name() { return get_entry_name(get_selected_id()); }
std::string kel_file_list_title::get_selected_column_a() { return get_entry_column_a(get_selected_id()); }
std::string kel_file_list_title::get_selected_column_b() { return get_entry_column_b(get_selected_id()); }
std::string kel_file_list_title::get_selected_column_c() { return get_entry_column_c(get_selected_id()); }
std::string kel_file_list_title::get_entry_name(int i) { return list && i >= 0 ? list->get_entry_text(i, 0) : ""; }
std::string kel_file_list_title::get_entry_column_a(int i) { return list && i >= 0 ? list->get_entry_text(i, 1) : ""; }
std::string kel_file_list_title::get_entry_column_b(int i) { return list && i >= 0 ? list->get_entry_text(i, 2) : ""; }
std::string kel_file_list_title::get_entry_column_c(int i) { return list && i >= 0 ? list->get_entry_text(i, 3) : ""; }
