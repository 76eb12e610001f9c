#include "ui/10_3_inch/storage/kel_file_explorer.h"

#include <algorithm>
#include <cstring>

#include "board/api/HotplugCheck.h"
#include "data/language/PromptManager.h"
#include "board/api/UdiskCheck.h"
#include "data/language/dialog_content.h"
#include "widgets/file_chooser.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_btn_title.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_file_catalog.h"
#include "widgets/kel_file_list_title.h"
#include "widgets/kel_file_options.h"
#include "plugins/storage/kel_file_system.h"
#include "ui/10_3_inch/storage/kel_img_preview.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_line_edit.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_msgbox.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_soft_keyboard_full.h"
#include "plugins/storage/kel_storage_control.h"
#include "data/lvgl_interface/kel_widget.h"
#include "toolkit/lvgl.h"
#include "plugins/storage/storage.h"
#include "platform/sys_path.h"
#include "usr_lib/window_services.h"

namespace {

constexpr const char* kPathBar = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/list/list_off.png";
constexpr const char* kVolumeHeaderBg =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/storage/file_list/file_list_title_bg.png";

enum Prompt : int {
    kPromptFileExist = 21,
    kPromptCreateSuccess = 28,
    kPromptSelectFile = 29,
    kPromptDeleteSuccess = 30,
    kPromptCopySuccess = 31,
    kPromptRenameSuccess = 32,
    kPromptPasteSuccess = 33,
    kPromptSpaceFull = 68,
    kPromptCreateFail = 73,
    kPromptDeleteFail = 74,
    kPromptRenameFail = 76,
    kPromptPasteFail = 77,
    kPromptFolderEmpty = 89,
};

enum DialogText : int {
    kTextPreview = 31,
    kTextCreateFolder = 32,
    kTextDeleteFile = 33,
    kTextDeleteQuestion = 34,
    kTextRename = 35,
    kTextClearFolder = 36,
};

constexpr int kGestureDoubleTapCode = kGestureDoubleTap;
// Names the clipboard cells can hold.
constexpr size_t kCopyNameCells = 255;

void prompt(int id) { show_prompt_default(id); }

kel_img_set pictures(const char* name) {
    const std::string b = std::string(kExplorerPictures) + name;
    return {b + ".png", b + "_hold.png", b + "_hov.png"};
}

const char* const kFilterNames[kel_file_explorer::kFilterCount] = {"*.*",  ".png", ".bmp", ".jpg", ".csv",
                                                                    ".bsv", ".dat", ".set", ".pdf", ".html"};
const uint32_t kFilterMasks[kel_file_explorer::kFilterCount] = {0x8000000, 0x1,  0x2,   0x4,    0x20,
                                                                 0x40,      0x10, 0x100, 0x4000, 0x20000};

kel_btn* nav_button(kel_obj* parent, const char* picture, int16_t x, int16_t y) {
    auto* b = new kel_btn(parent, pictures(picture));
    b->set_pos(x, y);
    return b;
}

// A question box with OK and Cancel under the deletion title.
kel_msgbox* confirm_box(int text_id) {
    const std::string title = get_dialog_content(kTextDeleteFile), text = get_dialog_content(text_id);
    return new kel_msgbox(nullptr, title.c_str(), text.c_str(), 3, 3);
}

// A plain button sized to its caption.
kel_btn* caption_button(kel_obj* parent, const char* caption) {
    auto* b = new kel_btn(parent, kel_img_set{kPathBar, kPathBar, kPathBar});
    b->set_text(caption);
    b->set_img_width((int16_t)(b->get_text_width() + 20));
    if (b->get_label())
        b->get_label()->center();
    return b;
}

// A new-folder or rename name that stays inside its folder.
bool name_acceptable(const std::string& name) { return is_legal_file_name(name) && name != "." && name != ".."; }

} // namespace

kel_file_explorer::kel_file_explorer(kel_obj* parent, const std::string& root, const std::string& name,
                                     uint32_t mask, bool folder, bool show_roots)
    : kel_window(parent, 36, "FILE_EXPLORER", true, true, true), show_volume_roots(show_roots), type_mask(mask),
      root_path(root), root_name(name), folder_mode(folder) {
    set_size(920, 438);
    build_layout();
    build_chooser_buttons();
    update_tool_state();
    reload_volumes();
    enable_title_drag();
    set_outside_close(true);
}

kel_file_explorer::kel_file_explorer(kel_obj* parent)
    : kel_window(parent, 36, "FILE_EXPLORER", true, true, true), manager_mode(true), show_volume_roots(true),
      type_mask(FILE_TYPE_ALL), root_path(STORAGE_LOCAL_ROOT), root_name("Local") {
    set_size(920, 468);
    build_layout();
    build_manager_tools();
    update_tool_state();
    reload_volumes();
    enable_title_drag();
    set_outside_close(true);
    update_paste_state();
}

kel_file_explorer::~kel_file_explorer() = default;

// The windows the explorer opened go with its object, not later with the wrapper.
void kel_file_explorer::on_delete(kas_event_t* e) {
    pending_step.cancel();
    pending = 0;
    close_tracked(rename_keyboard);
    close_tracked(new_folder_keyboard);
    if (kel_img_preview::get_open())
        kel_img_preview::get_open()->close();
    close_tracked(delete_box);
    close_tracked(clear_box);
    HotplugCheck::instance().unbind(HotplugCheck::UDISK, this);
    auto& sc = kel_storage_control::instance();
    if (path_label)
        sc.unbind_save_done(path_label);
    if (options)
        sc.unbind_copy_file_cnt(options);
    kel_window::on_delete(e);
}

// Cell updates run under "DataCellBase::mtx", where no object may be closed, and every one of
// these rebuilds widgets: they run on the next pass of the timer handler.
void kel_file_explorer::defer(uint8_t what) {
    pending |= what;
    pending_step.request();
}

void kel_file_explorer::run_pending() {
    const uint8_t what = pending;
    pending = 0;
    if (what & kPendingVolumes)
        reload_volumes();
    if (what & kPendingRefresh)
        refresh();
    if (what & kPendingPaste)
        update_paste_state();
}

void kel_file_explorer::on_help() {
    if (get_help_services().open_help)
        get_help_services().open_help("STORAGE");
}

void kel_file_explorer::on_selection_changed() { update_tool_state(); }

std::string kel_file_explorer::current_path() const { return lv_label_get_text(path_label->obj); }
std::string kel_file_explorer::current_real() const { return display_path_to_real(current_path()); }

void kel_file_explorer::build_layout() {
    kel_img* bg = get_background();
    back_btn = nav_button(bg, "back", 5, 5);
    back_btn->add_event(LV_EVENT_CLICKED, this, &kel_file_explorer::cb_back);
    bg->update_layout();
    forward_btn = nav_button(bg, "forward", (int16_t)(back_btn->get_x2() + 1), back_btn->get_y());
    forward_btn->add_event(LV_EVENT_CLICKED, this, &kel_file_explorer::cb_forward);
    bg->update_layout();
    up_btn = nav_button(bg, "cdup", (int16_t)(forward_btn->get_x2() + 1), back_btn->get_y());
    up_btn->add_event(LV_EVENT_CLICKED, this, &kel_file_explorer::cb_up);
    bg->update_layout();
    path_bar = new kel_img(bg, kPathBar);
    path_bar->stretch_width(550);
    path_bar->set_pos((int16_t)(up_btn->get_x2() + 1), back_btn->get_y());
    path_label = new kel_label(path_bar, 16, root_name.c_str());
    lv_obj_align(path_label->obj, LV_ALIGN_LEFT_MID, 5, 0);
    back_list = {root_name};

    bg->update_layout();
    volume_header = new kel_btn(bg, kel_img_set{kVolumeHeaderBg, kVolumeHeaderBg, kVolumeHeaderBg});
    volume_header->set_text_at(row_text(0), 5, 10);
    volume_header->stretch(250, 36);
    volume_header->set_pos(0, (int16_t)(back_btn->get_y2() + 5));
    volume_header->clear_flag(LV_OBJ_FLAG_CLICKABLE);
    bg->update_layout();

    volume_area = new kel_widget(bg);
    volume_area->set_pos(back_btn->get_x(), (int16_t)(volume_header->get_y2() + 5));
    volume_area->set_size(245, 252);
    lv_obj_set_scroll_dir(volume_area->obj, LV_DIR_VER);
    add_volume(osc::sys_path(root_path), root_name, true);

    vertical_line = new kel_img(bg, (std::string(kExplorerPictures) + "line1.png").c_str());
    vertical_line->stretch(4, 288);
    vertical_line->set_pos((int16_t)(volume_header->get_x2() + 1), volume_header->get_y());
    bg->update_layout();

    const int n = fill_options(1);
    file_row_texts captions{option_texts[0], option_texts[1], n > 2 ? option_texts[2] : "",
                            n > 3 ? option_texts[3] : ""};
    file_list = new kel_file_list_title(bg, captions, osc::sys_path(root_path), 660, type_mask, true, true, true);
    file_list->set_pos((int16_t)(vertical_line->get_x2() + 1), (int16_t)(back_btn->get_y2() + 5));
    file_list->set_row_count(7);
    file_list->add_event(get_event_gesture(), this, &kel_file_explorer::cb_list_gesture);
    file_list->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_explorer::cb_selection);
    bg->update_layout();

    horizontal_line = new kel_img(bg, (std::string(kExplorerPictures) + "line2.png").c_str());
    horizontal_line->stretch(width, 2);
    horizontal_line->set_pos(0, (int16_t)(file_list->get_y2() + 2));

    refresh();
    HotplugCheck::instance().bind(HotplugCheck::UDISK, this);
    add_event(get_event_update(), this, &kel_file_explorer::cb_volumes);
    kel_storage_control::instance().bind_save_done(path_label);
    path_label->add_event(get_event_update(), this, &kel_file_explorer::cb_storage_done);
}

void kel_file_explorer::build_chooser_buttons() {
    kel_img* bg = get_background();
    path_bar->stretch_width(720);
    path_label->set_width(700);
    lv_label_set_long_mode(path_label->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
    bg->update_layout();
    // The create pictures are the options panel's: here they take the navigation buttons' size.
    create_btn = nav_button(bg, "create", (int16_t)(path_bar->get_x2() + 1), back_btn->get_y());
    create_btn->resize(back_btn->get_width(), back_btn->get_height());
    create_btn->add_event(LV_EVENT_CLICKED, this, &kel_file_explorer::cb_create);
    bg->update_layout();
    refresh_btn = nav_button(bg, "refresh", (int16_t)(create_btn->get_x2() + 1), back_btn->get_y());
    refresh_btn->add_event(LV_EVENT_CLICKED, this, &kel_file_explorer::cb_refresh);
    const std::string preview_text = get_dialog_content(kTextPreview);
    preview_btn = new kel_btn_title(bg, preview_text.c_str(), pictures("preview"), 0);
    preview_btn->set_pos(50, (int16_t)(file_list->get_y2() + 20));
    preview_btn->add_event(LV_EVENT_CLICKED, this, &kel_file_explorer::cb_preview);
    ok_btn = caption_button(bg, row_text(10));
    lv_obj_align(ok_btn->obj, LV_ALIGN_BOTTOM_LEFT, 700, -12);
    ok_btn->add_event(LV_EVENT_CLICKED, this, &kel_file_explorer::cb_ok);
    cancel_btn = caption_button(bg, row_text(11));
    lv_obj_align(cancel_btn->obj, LV_ALIGN_BOTTOM_LEFT, 800, -12);
    cancel_btn->add_event(LV_EVENT_CLICKED, this, &kel_file_explorer::cb_cancel);
}

void kel_file_explorer::build_manager_tools() {
    kel_img* bg = get_background();
    path_bar->stretch_width(680);
    path_label->set_width(660);
    lv_label_set_long_mode(path_label->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
    bg->update_layout();
    type_filter = new kel_drop_btn(bg, kFilterCount, kFilterNames, (uint16_t)(width - path_bar->get_x2() - 5), 0);
    type_filter->set_pos((int16_t)(path_bar->get_x2() + 1), back_btn->get_y());
    type_filter->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_explorer::cb_filter_changed);
    options = new kel_file_options(bg);
    options->set_pos((int16_t)(vertical_line->get_x2() - 100), (int16_t)(file_list->get_y2() + 20));
    kel_storage_control::instance().bind_copy_file_cnt(options);
    options->add_event(get_event_update(), this, &kel_file_explorer::cb_paste_state);
    options->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_explorer::cb_option);
}

void kel_file_explorer::refresh() {
    if (!file_list)
        return;
    back_btn->set_disabled(back_list.size() == 1);
    forward_btn->set_disabled(forward_list.empty());
    const std::string real = current_real();
    up_btn->set_disabled(real == osc::sys_path(root_path) || is_root_path(root_path, real));
    file_list->show_file(real, type_mask);
    file_list->all_checked = file_list->list && file_list->list->get_count() > 0 &&
                             file_list->get_checked_count() >= file_list->list->get_count();
    if (file_list->header)
        file_list->header->set_checked_row(file_list->all_checked);
    apply_multi_select();
    update_tool_state();
}

void kel_file_explorer::apply_multi_select() {
    if (!manager_mode)
        return;
    file_list->set_check_visible(multi_select);
    if (options) {
        options->set_button_disabled(1, multi_select);
        options->set_button_disabled(2, multi_select);
    }
}

void kel_file_explorer::set_multi_select(bool on) {
    multi_select = on;
    apply_multi_select();
}

void kel_file_explorer::update_tool_state() {
    const std::string name = file_list ? file_list->get_selected_name() : std::string();
    const bool picture = file_list && file_list->get_selected_id() >= 0 &&
                         (FileSystem::get_file_type(name) & 0x7) != 0;
    if (options)
        options->set_button_disabled(0, !picture);
    if (preview_btn)
        preview_btn->set_disabled(!picture);
}

void kel_file_explorer::update_paste_state() {
    if (options)
        options->set_button_disabled(4, kel_storage_control::instance().get_copy_file_cnt() == 0);
}

void kel_file_explorer::set_filter(int option) {
    if (option >= 0 && option < kFilterCount)
        type_mask = kFilterMasks[option];
    refresh();
}

void kel_file_explorer::cb_filter_changed(kas_event_t*) { set_filter(type_filter->get_selected()); }

void kel_file_explorer::cb_option(kas_event_t*) {
    switch (options->get_selected_id()) {
    case 0: preview_selected(); break;
    case 1: new_folder(); break;
    case 2: rename_selected(); break;
    case 3: copy_selected(); break;
    case 4: paste(); break;
    case 5: delete_selected(); break;
    case 6: clear_folder(); break;
    case 7: set_multi_select(!multi_select); break;
    default: break;
    }
}

void kel_file_explorer::move_to(const std::string& display) {
    lv_label_set_text(path_label->obj, display.c_str());
    back_list.push_back(display);
    refresh();
}

void kel_file_explorer::enter_selected_folder(bool push_up) {
    const int32_t sel = file_list->get_selected_id();
    const std::string name = file_list->get_selected_name();
    if (sel < 0 || name.empty())
        return;
    const std::string real = join_path(current_real(), name);
    if (!is_directory(real))
        return;
    back_selections.push_back(sel);
    if (push_up)
        up_selections.push_back(sel);
    move_to(real_path_to_display(real));
}

void kel_file_explorer::cb_list_gesture(kas_event_t* e) {
    if (gesture_kind(e) == kGestureDoubleTapCode)
        enter_selected_folder(true);
}

void kel_file_explorer::cb_catalog_changed(kas_event_t* e) {
    lv_obj_t* target = lv_event_get_target(e);
    kel_file_catalog* clicked = nullptr;
    for (kel_file_catalog* t : volume_trees)
        if (t->obj == target)
            clicked = t;
    if (!clicked)
        return;
    const std::string folder = clicked->get_selected_path();
    for (kel_file_catalog* t : volume_trees)
        if (t != clicked)
            t->clear_selection();
    if (folder.empty())
        return;
    back_selections.push_back(file_list->get_selected_id());
    move_to(real_path_to_display(folder));
}

void kel_file_explorer::go_back() {
    if (back_list.size() < 2)
        return;
    const int32_t a = file_list->get_selected_id();
    forward_list.push_back(back_list.back());
    back_list.pop_back();
    lv_label_set_text(path_label->obj, back_list.back().c_str());
    refresh();
    if (!back_selections.empty()) {
        file_list->set_selected_id(back_selections.back());
        back_selections.pop_back();
    }
    forward_selections.push_back(a);
    update_tool_state();
}

void kel_file_explorer::go_forward() {
    if (forward_list.empty())
        return;
    const int32_t a = file_list->get_selected_id();
    const std::string next = forward_list.back();
    forward_list.pop_back();
    move_to(next);
    if (!forward_selections.empty()) {
        file_list->set_selected_id(forward_selections.back());
        forward_selections.pop_back();
    }
    back_selections.push_back(a);
    update_tool_state();
}

void kel_file_explorer::go_up() {
    const std::string shown = current_path();
    const std::string real = current_real();
    // A disk's root shows its bare name: there is nothing above it to go to.
    if (is_root_path(root_path, shown) || real == osc::sys_path(root_path))
        return;
    const std::string parent = get_parent_path(real);
    if (parent.empty())
        return;
    move_to(real_path_to_display(parent));
    if (!up_selections.empty()) {
        file_list->set_selected_id(up_selections.back());
        up_selections.pop_back();
        update_tool_state();
    }
}

void kel_file_explorer::reload_volumes() {
    while (volume_trees.size() > 1) {
        volume_trees.back()->close();
        volume_trees.pop_back();
    }
    auto& u = UdiskCheck::instance();
    const unsigned n = u.get_udisk_count();
    std::vector<udisk_info_t> disks(n);
    if (n && u.get_udisk_info(disks.data(), n))
        for (const auto& d : disks)
            add_volume(osc::sys_path(d.path), d.name, show_volume_roots);
    else
        disks.clear();
    const std::string shown = path_label ? current_path() : std::string();
    if (shown.empty())
        return;
    // Only the root of a disk still mounted stays shown: a name match, not a prefix, or a stick
    // taken out would keep its listing while another's name begins with its own.
    for (const auto& d : disks)
        if (shown == d.name)
            return;
    lv_label_set_text(path_label->obj, root_name.c_str());
    refresh();
}

void kel_file_explorer::add_volume(const std::string& real, const std::string& name, bool show_root) {
    auto* t = new kel_file_catalog(volume_area, real, name, show_root);
    if (!volume_trees.empty()) {
        volume_area->update_layout();
        kel_file_catalog* prev = volume_trees.back();
        t->set_pos(0, (int16_t)(prev->get_y2() + 1));
    }
    volume_trees.push_back(t);
    t->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_file_explorer::cb_catalog_changed);
}

void kel_file_explorer::update_catalog(const std::string& real) {
    for (kel_file_catalog* t : volume_trees)
        if (!t->root_path.empty() && real.find(t->root_path) != std::string::npos) {
            t->refresh_path(real);
            return;
        }
}

void kel_file_explorer::hide_create_button(bool hidden) {
    if (create_btn)
        create_btn->set_hidden(hidden);
}

void kel_file_explorer::hide_preview_button() {
    if (preview_btn)
        preview_btn->set_hidden(true);
}

std::string kel_file_explorer::choice(bool display) {
    const std::string shown = current_path();
    const std::string real = display_path_to_real(shown);
    const std::string name = file_list->get_selected_name();
    if (file_list->get_selected_id() < 0 || name.empty())
        return folder_mode ? (display ? shown : real) : std::string();
    const std::string picked = join_path(real, name);
    if (!folder_mode || is_directory(picked))
        return display ? real_path_to_display(picked) : picked;
    return display ? shown : real;
}

std::string kel_file_explorer::get_selected_path() { return choice(true); }
std::string kel_file_explorer::get_selected_real_path() { return choice(false); }

void kel_file_explorer::on_ok() {
    if (folder_mode) {
        send_event(LV_EVENT_VALUE_CHANGED, nullptr);
        return;
    }
    const std::string name = file_list->get_selected_name();
    if (file_list->get_selected_id() < 0 || name.empty()) {
        prompt(kPromptSelectFile);
        return;
    }
    if (is_directory(join_path(current_real(), name))) {
        enter_selected_folder(false);
        return;
    }
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_file_explorer::open_at_dir(const std::string& d) {
    const std::string real = display_path_to_real(d);
    lv_label_set_text(path_label->obj, !real.empty() && FileSystem::file_exists(real) ? d.c_str() : root_name.c_str());
    refresh();
}

void kel_file_explorer::open_at_file(const std::string& f) {
    const std::string dir = get_dir_name(f);
    const std::string real_dir = display_path_to_real(dir);
    lv_label_set_text(path_label->obj,
                      !real_dir.empty() && FileSystem::file_exists(real_dir) ? dir.c_str() : root_name.c_str());
    refresh();
    const std::string real = display_path_to_real(f);
    if (!real.empty() && FileSystem::file_exists(real))
        file_list->select_by_name(get_file_name(f));
    update_tool_state();
}

// The file operations.

void kel_file_explorer::preview_selected() {
    if (file_list->get_selected_id() < 0)
        return;
    kel_img_preview::new_del_instance(gScreen(), current_real(), file_list->get_selected_name());
}

void kel_file_explorer::new_folder() {
    std::memset(name_buffer, 0, sizeof name_buffer);
    close_tracked(new_folder_keyboard);
    const std::string title = get_dialog_content(kTextCreateFolder);
    new_folder_keyboard = new kel_soft_keyboard_full(gScreen(), title.c_str(), name_buffer, kNameSize);
    new_folder_keyboard->center();
    new_folder_keyboard->add_event(get_event_keyboard(), this, &kel_file_explorer::cb_new_folder_name);
    new_folder_keyboard->add_event(LV_EVENT_DELETE, this, &kel_file_explorer::cb_new_folder_keyboard_gone);
}

void kel_file_explorer::cb_new_folder_name(kas_event_t*) {
    const std::string name = name_buffer;
    const std::string real = current_real();
    // A name with a separator or a dot folder would create the folder elsewhere.
    if (!name_acceptable(name) || real.empty() || !FileSystem::create_dir(join_path(real, name))) {
        close_tracked(new_folder_keyboard);
        prompt(kPromptCreateFail);
        return;
    }
    prompt(kPromptCreateSuccess);
    close_tracked(new_folder_keyboard);
    refresh();
    file_list->select_by_name(name);
    update_tool_state();
    update_catalog(real);
}

void kel_file_explorer::rename_selected() {
    if (file_list->get_selected_id() < 0) {
        prompt(kPromptSelectFile);
        return;
    }
    std::memset(name_buffer, 0, sizeof name_buffer);
    close_tracked(rename_keyboard);
    const std::string title = get_dialog_content(kTextRename);
    rename_keyboard = new kel_soft_keyboard_full(gScreen(), title.c_str(), name_buffer, kNameSize);
    rename_keyboard->center();
    rename_keyboard->set_input_text(file_list->get_selected_name().c_str());
    rename_keyboard->add_event(get_event_keyboard(), this, &kel_file_explorer::cb_rename_name);
    rename_keyboard->add_event(LV_EVENT_DELETE, this, &kel_file_explorer::cb_rename_keyboard_gone);
}

void kel_file_explorer::cb_rename_name(kas_event_t*) {
    const std::string real = current_real();
    const std::string typed = name_buffer;
    // A name with a separator or a dot folder would move the entry out of its folder.
    if (!name_acceptable(typed)) {
        prompt(kPromptRenameFail);
        return;
    }
    const std::string to = real + "/" + typed;
    if (FileSystem::file_exists(to)) {
        prompt(kPromptFileExist);
        return;
    }
    if (file_list->get_selected_id() < 0) {
        prompt(kPromptSelectFile);
        return;
    }
    const std::string from = real + "/" + file_list->get_selected_name();
    if (FileSystem::rename_file(from, to)) {
        prompt(kPromptRenameSuccess);
        refresh();
    } else {
        prompt(kPromptRenameFail);
    }
    close_tracked(rename_keyboard);
    update_catalog(real);
}

void kel_file_explorer::copy_selected() {
    auto& sc = kel_storage_control::instance();
    const std::string real = current_real();
    std::vector<std::string> names;
    if (multi_select)
        file_list->get_checked_names(names);
    else if (file_list->get_selected_id() >= 0)
        names.push_back(file_list->get_selected_name());
    if (names.empty() || names.size() > kCopyNameCells) {
        prompt(kPromptSelectFile);
        return;
    }
    char buf[255] = {};
    std::strncpy(buf, real.c_str(), sizeof buf - 1);
    sc.set_copy_file_path(buf, sizeof buf, false);
    // Every copied name goes to the cells, so that a paste made from the cells alone (another
    // window, or multi-select off) pastes what was copied and not names an earlier copy left.
    for (size_t i = 0; i < names.size(); i++) {
        std::memset(buf, 0, sizeof buf);
        std::strncpy(buf, names[i].c_str(), sizeof buf - 1);
        sc.set_copy_file_name((uint8_t)i, buf, sizeof buf, false);
    }
    copy_list = names;
    sc.set_copy_file_cnt((uint8_t)names.size(), true);
    prompt(kPromptCopySuccess);
}

void kel_file_explorer::paste() {
    auto& sc = kel_storage_control::instance();
    unsigned n = sc.get_copy_file_cnt();
    if (n == 0)
        return;
    const std::string src = sc.get_copy_file_path();
    const std::string dst = current_real();
    std::vector<std::string> names;
    if (multi_select) {
        names = copy_list;
        if (names.empty()) {
            prompt(kPromptPasteSuccess);
            refresh();
            update_catalog(dst);
            return;
        }
    } else {
        char buf[256] = {};
        for (unsigned i = 0; i < n; i++) {
            std::memset(buf, 0, sizeof buf);
            if (sc.get_copy_file_name((uint8_t)i, buf, 255))
                names.emplace_back(buf);
        }
    }
    // A full medium is what the user must hear about, even when another copy failed otherwise.
    bool full = false, failed = false;
    for (const std::string& name : names) {
        const int r = dst.empty() ? -1 : FileSystem::copy_file(join_path(src, name), join_path(dst, name));
        full |= r == 2;
        failed |= r != 0 && r != 2;
    }
    prompt(full ? kPromptSpaceFull : failed ? kPromptPasteFail : kPromptPasteSuccess);
    refresh();
    update_catalog(dst);
}

void kel_file_explorer::delete_selected() {
    const bool none = multi_select ? file_list->get_checked_count() == 0 : file_list->get_selected_id() < 0;
    if (none) {
        prompt(kPromptSelectFile);
        return;
    }
    close_tracked(delete_box);
    delete_box = confirm_box(kTextDeleteQuestion);
    delete_box->add_event(LV_EVENT_READY, this, &kel_file_explorer::cb_delete_confirmed);
    delete_box->add_event(LV_EVENT_DELETE, this, &kel_file_explorer::cb_delete_box_gone);
}

void kel_file_explorer::cb_delete_confirmed(kas_event_t*) {
    close_tracked(delete_box);
    const std::string real = current_real();
    if (multi_select) {
        std::vector<std::string> names;
        file_list->get_checked_names(names);
        if (names.empty()) {
            prompt(kPromptSelectFile);
            return;
        }
        for (const std::string& name : names)
            if (!remove_path(join_path(real, name))) {
                prompt(kPromptDeleteFail);
                return;
            }
        refresh();
        prompt(kPromptDeleteSuccess);
        update_catalog(real);
        return;
    }
    if (file_list->get_selected_id() < 0) {
        prompt(kPromptSelectFile);
        return;
    }
    report_removal(remove_path(join_path(real, file_list->get_selected_name())), real);
}

void kel_file_explorer::clear_folder() {
    const std::string real = current_real();
    if (is_empty_path(real)) {
        prompt(kPromptFolderEmpty);
        return;
    }
    close_tracked(clear_box);
    clear_box = confirm_box(kTextClearFolder);
    clear_box->add_event(LV_EVENT_READY, this, &kel_file_explorer::cb_clear_confirmed);
    clear_box->add_event(LV_EVENT_DELETE, this, &kel_file_explorer::cb_clear_box_gone);
}

void kel_file_explorer::cb_clear_confirmed(kas_event_t*) {
    close_tracked(clear_box);
    const std::string real = current_real();
    report_removal(FileSystem::remove_all_files(real), real);
}

void kel_file_explorer::report_removal(bool removed, const std::string& real) {
    if (removed) {
        refresh();
        prompt(kPromptDeleteSuccess);
    } else {
        prompt(kPromptDeleteFail);
    }
    update_catalog(real);
}

file_chooser_links file_chooser_program_links() {
    return {
        .open = [](const file_chooser_request& r) -> kel_window* {
            auto* x = new kel_file_explorer(gScreen(), STORAGE_LOCAL_ROOT, "Local", r.type_mask, r.folder_mode, true);
            if (r.start) {
                if (r.folder_mode)
                    x->open_at_dir(*r.start);
                else
                    x->open_at_file(*r.start);
            }
            return x;
        },
        .selected_path = [](kel_window* chooser) {
            auto* x = dynamic_cast<kel_file_explorer*>(chooser);
            return x ? x->get_selected_path() : std::string();
        },
    };
}

void connect_file_chooser() { get_file_chooser_links() = file_chooser_program_links(); }
