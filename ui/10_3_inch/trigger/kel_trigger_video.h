#pragma once
// The video type's settings: source, standard, what to synchronise on and the line number. The
// line number is held to the standard's line count, and the field choices (odd, even) are
// offered only for interlaced standards.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_one_check_box;
class kel_trigger_level;
class kel_drop_btn_title;
class kel_knob_box_num;
class kel_img;

class kel_trigger_video : public kel_trigger_conf_base {
public:
    explicit kel_trigger_video(kel_obj* parent);

    // Lines of a standard (the line number's upper limit); 625 for an unknown code.
    static int line_count(int standard);
    // Whether a standard offers the odd and even fields.
    static bool has_fields(int standard);

    kel_trigger_source* source = nullptr;
    kel_img* band = nullptr;
    kel_one_check_box* sync = nullptr;
    kel_knob_box_num* line = nullptr;
    kel_drop_btn_title* standard = nullptr;
    kel_trigger_level* level = nullptr;
    kel_img* picture = nullptr;

    void update_line_limit();
    void update_field_options();

private:
    void cb_sync(kas_event_t* e);
    void cb_sync_refresh(kas_event_t* e);
    void cb_line(kas_event_t* e);
    void cb_line_refresh(kas_event_t* e);
    void cb_standard(kas_event_t* e);
    void cb_standard_refresh(kas_event_t* e);
};

kel_trigger_conf_base* make_trigger_video(kel_obj* parent);
