#pragma once
// The file explorer: the internal storage and the mounted USB disks as volume trees on the left,
// the current folder's list on the right, back, forward and up over a history of display paths.
// Built either as the storage manager (type filter and file operations) or as a chooser that
// picks a file or a folder and reports the choice with LV_EVENT_VALUE_CHANGED on itself.
#include <cstdint>
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_window.h"

class kel_btn;
class kel_btn_title;
class kel_drop_btn;
class kel_file_catalog;
class kel_file_list_title;
class kel_file_options;
class kel_label;
class kel_msgbox;
class kel_soft_keyboard_full;
class kel_widget;

inline constexpr const char* kExplorerPictures = "/run/media/mmcblk0p7/oscillograph/picture_suc/storage/file_explorer/";

class kel_file_explorer : public kel_window {
public:
    static constexpr int kFilterCount = 10;
    static constexpr uint8_t kNameSize = 255;

    // The chooser: root is a real (instrument) path, root_name its display name.
    kel_file_explorer(kel_obj* parent, const std::string& root_path, const std::string& root_name, uint32_t type_mask,
                      bool folder_mode, bool show_volume_roots);
    // The storage manager on "Local".
    explicit kel_file_explorer(kel_obj* parent);
    ~kel_file_explorer() override;
    void on_delete(kas_event_t* e) override;

    void on_help() override;
    virtual void on_selection_changed();

    std::string get_selected_path();
    std::string get_selected_real_path();
    void open_at_file(const std::string& display_path);
    void open_at_dir(const std::string& display_path);
    void refresh();
    void add_volume(const std::string& real_path, const std::string& display_name, bool show_root);
    void hide_create_button(bool hidden);
    void hide_preview_button();
    void reload_volumes();

    // The operations of the options panel and the chooser buttons.
    void go_back();
    void go_forward();
    void go_up();
    void preview_selected();
    void new_folder();
    void rename_selected();
    void copy_selected();
    void paste();
    void delete_selected();
    void clear_folder();
    void set_multi_select(bool on);
    void set_filter(int option);
    void on_ok();

    std::string current_path() const; // the display path shown
    std::string current_real() const;

    kel_btn* back_btn = nullptr;
    kel_btn* up_btn = nullptr;
    kel_btn* forward_btn = nullptr;
    kel_img* path_bar = nullptr;
    kel_label* path_label = nullptr;
    kel_btn* volume_header = nullptr;
    kel_file_list_title* file_list = nullptr;
    kel_img* vertical_line = nullptr;
    kel_img* horizontal_line = nullptr;
    kel_btn* refresh_btn = nullptr;
    kel_btn* create_btn = nullptr;
    kel_btn* ok_btn = nullptr;
    kel_btn* cancel_btn = nullptr;
    kel_msgbox* delete_box = nullptr;
    kel_msgbox* clear_box = nullptr;
    kel_drop_btn* type_filter = nullptr;
    kel_btn_title* preview_btn = nullptr;
    kel_file_options* options = nullptr;
    kel_soft_keyboard_full* new_folder_keyboard = nullptr;
    kel_soft_keyboard_full* rename_keyboard = nullptr;
    std::vector<std::string> back_list;
    std::vector<std::string> forward_list;
    std::vector<int32_t> back_selections, forward_selections, up_selections;
    bool manager_mode = false;
    bool multi_select = false;
    bool show_volume_roots = false;
    uint32_t type_mask = 0x8000000;
    char name_buffer[256] = {};
    std::string root_path;
    std::string root_name;
    std::vector<std::string> copy_list;
    bool folder_mode = false;
    kel_widget* volume_area = nullptr;
    std::vector<kel_file_catalog*> volume_trees;

private:
    enum : uint8_t { kPendingVolumes = 1, kPendingRefresh = 2, kPendingPaste = 4 };
    uint8_t pending = 0;
    kel_deferred pending_step{this, [this] { run_pending(); }};

    void build_layout();
    void build_chooser_buttons();
    void build_manager_tools();
    void apply_multi_select();
    void update_tool_state();
    void update_paste_state();
    void move_to(const std::string& display);
    void enter_selected_folder(bool push_up);
    void update_catalog(const std::string& real);
    void report_removal(bool removed, const std::string& real);
    std::string choice(bool display);

    void cb_back(kas_event_t*) { go_back(); }
    void cb_forward(kas_event_t*) { go_forward(); }
    void cb_up(kas_event_t*) { go_up(); }
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_create(kas_event_t*) { new_folder(); }
    void cb_preview(kas_event_t*) { preview_selected(); }
    void cb_ok(kas_event_t*) { on_ok(); }
    void cb_cancel(kas_event_t*) { close(); }
    void cb_selection(kas_event_t*) { on_selection_changed(); }
    void cb_list_gesture(kas_event_t* e);
    void cb_catalog_changed(kas_event_t* e);
    void cb_filter_changed(kas_event_t*);
    void cb_option(kas_event_t*);
    void cb_paste_state(kas_event_t*) { defer(kPendingPaste); }
    void cb_volumes(kas_event_t*) { defer(kPendingVolumes); }
    void cb_storage_done(kas_event_t*) { defer(kPendingRefresh); }
    void defer(uint8_t what);
    void run_pending();
    void cb_new_folder_name(kas_event_t*);
    void cb_rename_name(kas_event_t*);
    void cb_delete_confirmed(kas_event_t*);
    void cb_clear_confirmed(kas_event_t*);
    void cb_new_folder_keyboard_gone(kas_event_t*) { new_folder_keyboard = nullptr; }
    void cb_rename_keyboard_gone(kas_event_t*) { rename_keyboard = nullptr; }
    void cb_delete_box_gone(kas_event_t*) { delete_box = nullptr; }
    void cb_clear_box_gone(kas_event_t*) { clear_box = nullptr; }
};

// Fills the file chooser links of the widget library (file_chooser.h): the file box and the path
// field open this explorer as a chooser on "Local", with the volume roots shown.
void connect_file_chooser();
// Those links, filled whole.
struct file_chooser_links;
file_chooser_links file_chooser_program_links();
