#pragma once
// A caption and a row of the channels C1..C4 and M1..M4 of which only those switched on show.
#include <cstdint>

#include "data/lvgl_interface/kel_widget.h"

class kel_label;
class kel_one_check_btns;

class kel_open_ch_src : public kel_widget {
public:
    kel_open_ch_src(kel_obj* parent, const char* title, int16_t row_width);
    void refresh();
    int get_selected() const;

    kel_label* caption = nullptr;
    kel_one_check_btns* row = nullptr;

private:
    void cb_update(kas_event_t* e);
    void on_row_changed(kas_event_t* e);
};
