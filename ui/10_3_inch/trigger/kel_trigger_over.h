#pragma once
// The window type's settings: an analog source, the direction and position against the band
// between the two levels (one picture for each combination), the time inside the band, both
// levels and whether they move together.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_one_check_box;
class kel_trigger_level;
class kel_checkbox;
class kel_spinbox_time;
class kel_img;

class kel_trigger_over : public kel_trigger_conf_base {
public:
    explicit kel_trigger_over(kel_obj* parent);

    kel_img* picture = nullptr;
    kel_trigger_source* source = nullptr;
    kel_one_check_box* polarity = nullptr;
    kel_one_check_box* position = nullptr;
    kel_trigger_level* high = nullptr;
    kel_trigger_level* low = nullptr;
    kel_checkbox* level_link = nullptr;
    kel_spinbox_time* time = nullptr;

    // The picture of polarity p and position q: file 3p + q of the list.
    static const char* picture_of(int polarity, int position);

private:
    void cb_polarity(kas_event_t* e);
    void cb_position(kas_event_t* e);
    void cb_boxes_refresh(kas_event_t* e);
    void cb_level_link(kas_event_t* e);
    void cb_level_link_refresh(kas_event_t* e);
    void cb_time(kas_event_t* e);
    void cb_time_refresh(kas_event_t* e);
    void update_picture();
};

kel_trigger_conf_base* make_trigger_over(kel_obj* parent);
