#pragma once
// The "CURSOR_SET_YT" page: the cursor type and the check boxes of the channels listed in the
// YT readout (CH1..CH4, MATH1..MATH4), greyed while their channel is off.
#include "widgets/kel_page.h"

class kel_one_check_box;
class kel_checkbox;

class kel_cursor_set_yt : public kel_page {
public:
    static constexpr int kBoxes = 8;
    static constexpr uint32_t kOnColour = 0xFFFFFFFF, kOffColour = 0xFF787878;

    kel_cursor_set_yt(kel_obj* parent, const char* page_name);
    void refresh_channels();
    void refresh_channel_colors();
    kel_one_check_box* get_type() { return type; }
    kel_checkbox* get_box(int i) { return i >= 0 && i < kBoxes ? boxes[i] : nullptr; }

private:
    void on_type_changed(kas_event_t*);
    void on_type_update(kas_event_t*);
    void on_box_changed(kas_event_t* e);
    void on_sel_update(kas_event_t*);
    void on_active_update(kas_event_t*) { refresh_channel_colors(); }
    kel_one_check_box* type = nullptr;
    kel_checkbox* boxes[kBoxes] = {};
};
