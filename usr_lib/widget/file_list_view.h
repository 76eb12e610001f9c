#pragma once
// What the captioned file list asks of the file list of the file explorer (whose rows are
// kel_file_list_cont). The explorer fills the factory; empty, the captioned list has only its
// header, and its forwarders answer as for an empty list.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kel_widget.h"

class kel_file_list_view : public kel_widget {
public:
    using kel_widget::kel_widget;
    virtual void set_check_mode(bool on) = 0;
    virtual void check_all(bool on) = 0;
    virtual bool is_checked(int index) = 0;
    virtual int checked_count() = 0;
    virtual int entry_count() = 0;
    virtual void get_checked_names(std::vector<std::string>& out) = 0;
    virtual void show_file(const std::string& path, uint32_t type_mask) = 0;
    virtual void reset_rows() = 0;
    virtual void set_selected(int index) = 0;
    virtual void select_by_name(const std::string& name) = 0;
    virtual void set_visible_rows(int n) = 0;
    virtual int get_selected_index() = 0;
    virtual std::string get_entry_text(int index, int column) = 0; // column 0 name, 1..3 a..c
};

using file_list_factory_t = std::function<kel_file_list_view*(kel_obj* parent, const std::string& path,
                                                              uint16_t width, uint32_t type_mask, bool show_a,
                                                              bool show_b, bool show_c)>;
file_list_factory_t& file_list_factory();
