#pragma once
// A file picker for setting pages: a captioned drop-down of candidate paths (display paths, the
// first five remembered) and a browse button that opens the file chooser (file_chooser.h) on
// "Local". An option picked in the drop-down or a file chosen in the explorer comes as
// LV_EVENT_VALUE_CHANGED on the box; a chosen file outside the candidates is shown with no
// option selected.
#include <cstdint>
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_widget.h"

class kel_btn;
class kel_drop_btn_title;
class kel_window;

class kel_file_box : public kel_widget {
public:
    static constexpr int kRememberedPaths = 5;

    // layout: 1 the caption above the drop button, 0 to its left.
    kel_file_box(kel_obj* parent, const char* caption, int option_count, const char* const* options,
                 uint32_t type_mask, int layout, uint16_t button_width);
    void on_delete(kas_event_t* e) override;

    void cb_browse_clicked(kas_event_t* e);
    void set_options(const char* const* texts, int count);
    void set_paths(const std::vector<std::string>& list);
    // "" (logged) for an index outside the remembered paths.
    std::string get_path(int index);
    int get_path_count() const { return (int)paths.size(); }
    int get_selected() const;
    void set_selected(int index);
    std::string get_selected_text();
    std::string get_text();
    void set_file_type(uint32_t mask) { type_mask = mask; }
    void set_folder_mode(bool folder) { folder_mode = folder; }

    kel_drop_btn_title* drop_down = nullptr;
    kel_btn* browse_btn = nullptr;
    kel_window* chooser = nullptr;
    bool folder_mode = false;
    int option_count = 0;
    int layout = 0;
    uint32_t type_mask = 0;
    uint16_t button_width = 0;
    std::vector<std::string> paths;

private:
    void on_file_chosen(kas_event_t*);
    void cb_chooser_deleted(kas_event_t*) { chooser = nullptr; }
    void cb_drop_changed(kas_event_t*);
};
