#pragma once
// One row of a file list: an icon, the name, up to three further text columns and a check box,
// sized by column weights. A change of the check box reaches the owner as
// LV_EVENT_VALUE_CHANGED on the row.
#include <cstdint>
#include <string>

#include "data/lvgl_interface/kel_btn.h"

class kel_checkbox;
class kel_label;
class kel_widget;

struct file_row_texts {
    std::string name, column_a, column_b, column_c;
};

class kel_file_list_cont : public kel_btn {
public:
    kel_file_list_cont(kel_obj* parent, const std::string& icon_path, const file_row_texts& texts, uint16_t width,
                       bool show_a, bool show_b, bool show_c);

    bool is_checked_row() const { return checked; }
    void set_checked_row(bool on);
    void set_check_visible(bool on);
    std::string get_name_text();
    std::string get_column_a_text();
    std::string get_column_b_text();
    std::string get_column_c_text();
    // The sum of the column weights (name 5, columns 6, 3 and 4, check box 2).
    int weight_sum() const { return weights; }

    bool show_column_a = false, show_column_b = false, show_column_c = false;
    uint16_t row_width = 0;
    bool checked = false;
    std::string name, column_a_text, column_b_text, column_c_text;
    std::string icon_path;
    kel_widget* name_box = nullptr;
    kel_img* icon = nullptr;
    kel_label* name_label = nullptr;
    kel_label* column_a_label = nullptr;
    kel_label* column_b_label = nullptr;
    kel_label* column_c_label = nullptr;
    kel_checkbox* check_box = nullptr;

private:
    kel_label* column(const std::string& text, int grow);
    void on_check(kas_event_t* e);
    int weights = 5;
};
