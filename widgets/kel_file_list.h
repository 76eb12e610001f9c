#pragma once
// The file list of the file explorer: the entries of one folder as rows of 36 px (icon, name,
// time, type, size, optional check box) in a window of visible rows with a slider beside it.
// Only the visible rows exist as widgets; scrolling rebuilds them from the entries. One row is
// selected, every entry carries a check mark. The list tells its owner with
// LV_EVENT_VALUE_CHANGED when a click changes the selection and after every check change.
#include <cstdint>
#include <string>
#include <vector>

#include "widgets/file_list_view.h"
#include "plugins/storage/kel_file_system.h"

class kel_file_list_cont;
class kel_table_slider;

inline constexpr const char* kFileListFolderIcon = "/run/media/mmcblk0p7/oscillograph/picture_suc/storage/icon/folder_icon.png";
inline constexpr const char* kFileListFileIcon = "/run/media/mmcblk0p7/oscillograph/picture_suc/storage/icon/file_icon.png";

class kel_file_list : public kel_file_list_view {
public:
    static constexpr int kRowPitch = 36;
    static constexpr int kDefaultRows = 7;

    // folder: a real path.
    kel_file_list(kel_obj* parent, const std::string& folder, uint16_t width, uint32_t type_mask, bool show_time,
                  bool show_type, bool show_size);

    bool show_file(const std::string& folder, uint32_t type_mask) override;
    void set_row_count(int rows) override;
    void set_selected_id(int index) override;
    void select_by_name(const std::string& name) override;
    int get_selected_id() override { return selected; }
    std::string get_selected_name();
    int get_count() override { return (int)entries.size(); }
    bool get_checked(int index) override;
    int get_checked_count() override;
    void get_checked_names(std::vector<std::string>& out) override;
    void set_check_visible(bool on) override;
    void set_all_checked(bool on) override;
    void clear_rows() override;
    std::string get_entry_text(int index, int column) override;

    // One step of a vertical drag with the pointer now at current_y.
    void drag_step(int32_t current_y);
    // The folder of the latest show_file of any list.
    static std::string& last_path();

    kel_widget* container = nullptr;
    kel_table_slider* slider = nullptr;
    int32_t selected = -1;
    uint16_t width = 0;
    uint32_t type_mask = 0;
    uint32_t rows = kDefaultRows;
    uint32_t first = 0, last = kDefaultRows;
    bool show_time = false, show_type = false, show_size = false;
    bool check_visible = false;
    int32_t drag_distance = 0;
    int32_t drag_y = 0, current_y = 0;
    std::string folder;
    std::vector<kel_file_list_cont*> row_widgets;
    std::vector<FileEntry> entries;

private:
    void build_rows();
    void update_slider();
    void set_row_highlight(int32_t index, bool on);
    void cb_list_cont_clicked(kas_event_t* e);
    void cb_list_pressed(kas_event_t* e);
    void on_row_check_changed(kas_event_t* e);
    void cb_list_cont_pressing(kas_event_t* e);
    void cb_slider_changed(kas_event_t* e);
    int32_t pointer_y() const;
};
