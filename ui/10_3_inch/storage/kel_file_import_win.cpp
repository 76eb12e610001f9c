#include "ui/10_3_inch/storage/kel_file_import_win.h"

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "ui/10_3_inch/storage/kel_file_export_win.h"
#include "widgets/kel_path_box.h"
#include "toolkit/lvgl.h"
#include "plugins/storage/storage.h"
#include "ui/10_3_inch/storage/storage_cell_widgets.h"

namespace {

constexpr std::int16_t kWidth = 560, kHeight = 220;
// Filters of the import options: .csv, .dat.
constexpr std::uint32_t kImportFilters[] = {0x20, 0x10};
constexpr int kImportFilterCount = sizeof kImportFilters / sizeof kImportFilters[0];

} // namespace

kel_file_import_win::kel_file_import_win(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "FILE_IMPORT", true, true, true) {
    set_size(kWidth, kHeight);
    enable_title_drag();
    set_outside_close(true);
}

kel_file_import_win::~kel_file_import_win() = default;

void kel_file_import_win::init_content() {
    kel_obj* bg = get_background();
    const int n = fill_options(0);
    type_box = new kel_drop_btn_title(bg, row_text(0), n, option_texts, 1, 140, 0);
    type_box->set_pos(20, 20);
    type_box->update_layout();
    type_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_import_win::ev_type_changed);
    init_type_box();
    type_box->add_event(get_event_update(), this, &kel_file_import_win::ev_type_update);

    path_box = new kel_path_box(bg, row_text(1), 300, FILE_TYPE_ALL, 1);
    path_box->set_pos(type_box->get_x(), static_cast<std::int16_t>(type_box->get_y2() + 20));
    path_box->set_edit_mode(0);
    path_box->update_layout();
    path_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_import_win::ev_path_changed);
    init_path_box();
    path_box->add_event(get_event_update(), this, &kel_file_import_win::ev_path_update);

    load_btn = new kel_btn(bg);
    load_btn->set_text(row_text(2));
    load_btn->set_pos(sto_right_of(path_box), static_cast<std::int16_t>(path_box->get_y() + 24));
    load_btn->add_event(LV_EVENT_CLICKED, this, &kel_file_import_win::ev_load_clicked);

    refresh_all();
}

void kel_file_import_win::apply_type_filter(int option) {
    if (path_box && option >= 0 && option < kImportFilterCount)
        path_box->set_file_type(kImportFilters[option]);
}

void kel_file_import_win::refresh_type_box() {
    if (type_box)
        apply_type_filter(type_box->get_selected());
}

void kel_file_import_win::refresh_all() {
    refresh_type_box();
    refresh_path_box();
}

void kel_file_import_win::set_type_hidden(int index, bool hidden) {
    set_drop_option_hidden(type_box, type_hidden_, index, hidden);
}
