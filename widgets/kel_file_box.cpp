#include "widgets/kel_file_box.h"

#include <algorithm>

#include "base/console_log.h"
#include "data/language/dialog_content.h"
#include "widgets/file_chooser.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_line_edit.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_window.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kTextBrowse = 30;
}

kel_file_box::kel_file_box(kel_obj* parent, const char* caption, int n, const char* const* options, uint32_t mask,
                           int lay, uint16_t bw)
    : kel_widget(parent), option_count(n), layout(lay), type_mask(mask), button_width(bw) {
    for (int i = 0; i < std::min(n, (int)kRememberedPaths); i++)
        paths.emplace_back(options[i] ? options[i] : "");
    drop_down = new kel_drop_btn_title(this, caption, n, options, layout, button_width, 0);
    drop_down->set_items_per_column(200);
    drop_down->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_box::cb_drop_changed);
    drop_down->set_text_width(button_width);
    update_layout();
    const std::string text = get_dialog_content(kTextBrowse);
    browse_btn = new kel_btn(this);
    browse_btn->set_text(text.c_str());
    browse_btn->set_img_width((int16_t)(browse_btn->get_text_width() + 20));
    if (browse_btn->get_label())
        browse_btn->get_label()->center();
    browse_btn->set_pos((int16_t)(drop_down->get_x2() + 20),
                        (int16_t)(drop_down->get_y() + (layout != 0 ? 24 : 0)));
    browse_btn->add_event(LV_EVENT_CLICKED, this, &kel_file_box::cb_browse_clicked);
}

// The chooser goes with the box's object.
void kel_file_box::on_delete(kas_event_t* e) {
    close_tracked(chooser);
    kel_widget::on_delete(e);
}

void kel_file_box::cb_browse_clicked(kas_event_t*) {
    if (chooser) {
        close_tracked(chooser);
        return;
    }
    chooser = open_file_chooser({type_mask, folder_mode, std::nullopt});
    if (!chooser)
        return;
    chooser->center();
    chooser->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_box::on_file_chosen);
    chooser->add_event(LV_EVENT_DELETE, this, &kel_file_box::cb_chooser_deleted);
}

void kel_file_box::on_file_chosen(kas_event_t*) {
    if (!chooser)
        return;
    const std::string path = file_chooser_choice(chooser);
    if (path.empty())
        return;
    const auto it = std::find(paths.begin(), paths.end(), path);
    drop_down->set_selected(it == paths.end() ? -1 : (int)(it - paths.begin()));
    drop_down->set_text(path.c_str());
    close_tracked(chooser);
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_file_box::set_options(const char* const* texts, int count) { drop_down->set_items(texts, count); }

void kel_file_box::set_paths(const std::vector<std::string>& list) {
    paths = list;
    drop_down->set_items(list);
    drop_down->set_selected(0);
}

std::string kel_file_box::get_path(int index) {
    if (index < 0 || index >= (int)paths.size()) {
        ERROR_PRINT("index out of range\r\n");
        return "";
    }
    return paths[(size_t)index];
}

int kel_file_box::get_selected() const { return drop_down->get_selected(); }
void kel_file_box::set_selected(int index) { drop_down->set_selected(index); }

std::string kel_file_box::get_selected_text() {
    if (drop_down->get_selected() < 0)
        return get_text();
    const char* t = drop_down->get_selected_text();
    return t ? t : "";
}

std::string kel_file_box::get_text() {
    const char* t = drop_down->get_btn_text();
    return t ? t : "";
}

void kel_file_box::cb_drop_changed(kas_event_t*) { send_event(LV_EVENT_VALUE_CHANGED, nullptr); }
