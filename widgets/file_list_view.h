#pragma once
// What the captioned file list asks of its file list (kel_file_list, whose rows are
// kel_file_list_cont). A factory, when set, makes another list in its place (tests).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_widget.h"

class kel_file_list_view : public kel_widget {
public:
    using kel_widget::kel_widget;
    virtual void set_check_visible(bool on) = 0;
    virtual void set_all_checked(bool on) = 0;
    virtual bool get_checked(int index) = 0;
    virtual int get_checked_count() = 0;
    virtual int get_count() = 0;
    virtual void get_checked_names(std::vector<std::string>& out) = 0;
    virtual bool show_file(const std::string& path, uint32_t type_mask) = 0;
    virtual void clear_rows() = 0;
    virtual void set_selected_id(int index) = 0;
    virtual void select_by_name(const std::string& name) = 0;
    virtual void set_row_count(int n) = 0;
    virtual int get_selected_id() = 0;
    virtual std::string get_entry_text(int index, int column) = 0; // column 0 name, 1..3 a..c
};

using file_list_factory_t = std::function<kel_file_list_view*(kel_obj* parent, const std::string& path,
                                                              uint16_t width, uint32_t type_mask, bool show_a,
                                                              bool show_b, bool show_c)>;
file_list_factory_t& file_list_factory();
