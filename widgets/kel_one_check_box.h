#pragma once
// A caption before a check-button row (direction 0) or column (direction 1).
#include <cstdint>

#include "data/lvgl_interface/kel_widget_title.h"

class kel_one_check_btns;

class kel_one_check_box : public kel_widget_title {
public:
    kel_one_check_box(kel_obj* parent, const char* title, int count, const char* const* texts, uint8_t layout,
                      int direction);

    // i is taken as a signed 8-bit index: 128..255 are negative and ignored.
    void set_selected(int i);
    int get_selected() const;
    void add_text(const char* const* texts, int n);
    kel_one_check_btns* get_btns() { return btns; }
    void set_btn_gap(int16_t g);
    void set_btn_gap_y(int16_t g);
    void set_check_look(bool on);
    void set_btn_width(int16_t w);
    void set_btn_hidden(int i);

    kel_one_check_btns* btns = nullptr;

private:
    void on_row_changed(kas_event_t* e);
};
