#include "ui/10_3_inch/storage/kel_file_export_win.h"

#include <algorithm>
#include <cstdio>

#include "data/language/PromptManager.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "plugins/storage/kel_file_system.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_path_box.h"
#include "toolkit/lvgl.h"
#include "plugins/storage/save_jobs.h"
#include "plugins/storage/storage.h"
#include "ui/10_3_inch/storage/storage_cell_widgets.h"

namespace {

constexpr int kPromptSavedTo = 13;
constexpr std::uint8_t kLevelFromKey = 6;
constexpr std::int16_t kWidth = 520, kHeight = 220;
constexpr std::int16_t kMinButtonWidth = 120;

// Type bits of the save types; the last entry ends the table.
constexpr std::int32_t kSaveTypeBits[] = {0x20, 0x20000, 0x4000, 0};
constexpr int kSaveTypeCount = sizeof kSaveTypeBits / sizeof kSaveTypeBits[0];

void prompt(int id) { show_prompt(id, 2, kLevelFromKey, 5); }

} // namespace

void set_drop_option_hidden(kel_drop_btn_title* box, std::vector<bool>& hidden, int index, bool on) {
    if (!box || index < 0 || index >= box->get_count())
        return;
    hidden.resize(static_cast<std::size_t>(box->get_count()), false);
    box->set_list_hidden(index, on);
    hidden[static_cast<std::size_t>(index)] = on;
    if (!on || index != box->get_selected())
        return;
    const auto shown = std::find(hidden.begin(), hidden.end(), false);
    if (shown == hidden.end())
        return;
    box->set_selected(static_cast<int>(shown - hidden.begin()));
    box->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

kel_file_export_win::kel_file_export_win(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "FILE_EXPORT", true, true, true) {
    set_size(kWidth, kHeight);
    enable_title_drag();
    set_outside_close(true);
}

kel_file_export_win::~kel_file_export_win() = default;

std::string kel_file_export_win::type_suffix(int save_type) {
    if (save_type < 0 || save_type >= kSaveTypeCount)
        return std::string();
    return get_file_suffix(kSaveTypeBits[save_type]);
}

void kel_file_export_win::init_content() {
    kel_obj* bg = get_background();
    const int n = fill_options(0);
    type_box = new kel_drop_btn_title(bg, row_text(0), n, option_texts, 1, 140, 0);
    type_box->set_pos(20, 20);
    type_box->update_layout();
    type_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_export_win::ev_type_changed);
    init_type_box();
    type_box->add_event(get_event_update(), this, &kel_file_export_win::ev_type_update);

    name_box = new kel_label_box(bg, row_text(1), 200, 1);
    name_box->set_pos(200, type_box->get_y());
    name_box->update_layout();
    name_box->add_event(get_event_keyboard(), this, &kel_file_export_win::ev_name_changed);
    init_name_box();
    name_box->add_event(get_event_update(), this, &kel_file_export_win::ev_name_update);

    path_box = new kel_path_box(bg, row_text(2), 200, FILE_TYPE_ALL, 1);
    path_box->set_pos(type_box->get_x(), static_cast<std::int16_t>(type_box->get_y2() + 20));
    path_box->update_layout();
    path_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_export_win::ev_path_changed);
    init_path_box();
    path_box->add_event(get_event_update(), this, &kel_file_export_win::ev_path_update);

    save_btn = sto_button(bg, row_text(3), kMinButtonWidth);
    save_btn->set_pos(sto_right_of(path_box), static_cast<std::int16_t>(path_box->get_y() + 24));
    save_btn->add_event(LV_EVENT_CLICKED, this, &kel_file_export_win::ev_save_clicked);

    refresh_all();
}

void kel_file_export_win::refresh_all() {
    refresh_type_box();
    refresh_name_box();
    refresh_path_box();
}

void kel_file_export_win::set_type_hidden(int index, bool hidden) {
    set_drop_option_hidden(type_box, type_hidden_, index, hidden);
}

std::int32_t kel_file_export_win::export_file(std::uint8_t, const std::string&, const std::string&) { return -1; }

void kel_file_export_win::cb_save_clicked() {
    if (!type_box || !name_box || !path_box)
        return;
    const int save_type = type_box->get_selected();
    const char* typed = name_box->get_text();
    const std::string name = typed ? typed : "";
    const std::string real_dir = path_box->get_edit_text();
    std::printf("save_type = %d, name = %s, true_path = %s\n", save_type, name.c_str(), real_dir.c_str());
    if (real_dir.empty() || !FileSystem::file_exists(real_dir)) {
        prompt(kPromptPathMissing);
        return;
    }
    // The name becomes part of the path: one that is empty or leaves the folder writes nothing,
    // and the window stays open for another name.
    if (const int p = check_base_name(name)) {
        prompt(p);
        return;
    }
    const std::string display_dir = path_box->get_path();
    const std::string file_name = FileSystem::append_index_to_file_name(real_dir, name + type_suffix(save_type));
    const std::string shown = join_path(display_dir, file_name);
    std::printf("dis_path = %s, dest_name = %s, pathname = %s\n", display_dir.c_str(), file_name.c_str(),
                shown.c_str());
    const std::int32_t r = export_file(static_cast<std::uint8_t>(save_type), real_dir, file_name);
    if (r == -1)
        prompt(kPromptSaveFail);
    else
        show_prompt_with_text(kPromptSavedTo, shown.c_str(), 2, kLevelFromKey, 5);
    close();
}
