#pragma once
// A caption with a drop button; the button's choices and custom entries reach the owner on the
// captioned widget.
#include <string>
#include <vector>

#include "widgets/keyboard_limits.h"
#include "data/lvgl_interface/kel_widget_title.h"

class kel_drop_btn;

class kel_drop_btn_title : public kel_widget_title {
public:
    // items_per_column 0: at most six rows per column, the columns balanced.
    kel_drop_btn_title(kel_obj* parent, const char* title, int count, const char* const* items, int layout,
                       uint16_t width, uint16_t items_per_column);

    kel_drop_btn* get_drop_btn() { return drop_btn; }
    void set_text(const char* text);
    void set_label_color(uint32_t argb);
    void set_btn_x(int16_t x);
    void fit();
    void refresh_fit();

    void set_items(const char* const* texts, int n);
    void set_items(const std::vector<std::string>& texts);
    void set_selected(int i);
    int get_selected() const;
    const char* get_selected_text();
    const char* get_btn_text();
    const char* get_text(int i);
    int get_count() const;
    void set_list_hidden(int i, bool on);
    void set_list_disabled(int i, bool on);
    void set_item_icon(int i, const char* path);
    void set_item_icons(int n, const char* const* paths);
    void set_list_custom(int i, const keyboard_limits* limits);
    void set_value(double x);
    double get_value() const;
    void restore_previous();
    void set_items_per_column(uint16_t n);
    void set_max_list_height(uint16_t h);
    void set_text_width(uint16_t w);

    uint16_t width = 0;
    uint16_t items_per_column = 0;
    kel_drop_btn* drop_btn = nullptr;
    int layout = 0;
    bool auto_fit = false;

private:
    void cb_value_changed(kas_event_t* e);
    void cb_keyboard_input(kas_event_t* e);
};

// Items per column of a list of count items: at most six rows, the columns balanced.
int balanced_items_per_column(int count);
