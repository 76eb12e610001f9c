#pragma once
// A file list with a column header whose check box checks or unchecks every entry, and which
// follows the entries' check boxes; the list's operations are forwarded.
#include <cstdint>
#include <string>
#include <vector>

#include "widgets/file_list_view.h"
#include "widgets/kel_file_list_cont.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_file_list_title : public kel_widget {
public:
    static constexpr int kDefaultRows = 7;

    kel_file_list_title(kel_obj* parent, const file_row_texts& captions, const std::string& path, uint16_t width,
                        uint32_t type_mask, bool show_a, bool show_b, bool show_c);

    void set_check_visible(bool on);
    void set_all_checked(bool on);
    bool get_checked(int index);
    int get_checked_count();
    void get_checked_names(std::vector<std::string>& out);
    bool show_file(const std::string& path, uint32_t type_mask);
    void clear_rows();
    void set_selected_id(int index);
    void select_by_name(const std::string& name);
    void set_row_count(int n);
    int get_selected_id();
    std::string get_selected_name();
    std::string get_selected_column_a();
    std::string get_selected_column_b();
    std::string get_selected_column_c();
    std::string get_entry_name(int index);
    std::string get_entry_column_a(int index);
    std::string get_entry_column_b(int index);
    std::string get_entry_column_c(int index);
    std::string get_path() const { return path; }

    kel_file_list_view* list = nullptr;
    kel_file_list_cont* header = nullptr;
    bool check_mode = false;
    bool show_column_a = false, show_column_b = false, show_column_c = false;
    bool all_checked = false;
    uint16_t row_width = 0;
    uint32_t type_mask = 0;
    std::string path;
    file_row_texts captions;

private:
    void on_header_changed(kas_event_t* e);
    void on_list_changed(kas_event_t* e);
    void cb_list_changed();
};
