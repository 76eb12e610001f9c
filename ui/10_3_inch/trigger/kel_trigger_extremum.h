#pragma once
// The extremum type's settings: source and coupling, maximum or minimum, the timeout within
// which the extremum is sought (held to the part of the record after the trigger point), the
// optional filter with its level, and the threshold. No window offers this type yet; the view
// stands ready for one that does.
#include <cstdint>

#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_drop_btn_title;
class kel_one_check_box;
class kel_spinbox_time;
class kel_knob_box;
class kel_spinbox_copy_title;
class kel_img;
struct DATA_ZOOM_INFO;

// The longest extremum timeout in ns a channel's record allows: half the record's points after
// the trigger time, never below 0 (a trigger point far right of the record leaves none).
std::int64_t extremum_timeout_limit(const DATA_ZOOM_INFO* record);

class kel_trigger_extremum : public kel_trigger_conf_base {
  public:
    explicit kel_trigger_extremum(kel_obj* parent);

    // The limit of the current channel's record.
    static std::int64_t timeout_limit();
    void update_all();

    kel_trigger_source* source = nullptr;
    kel_drop_btn_title* coupling = nullptr;
    kel_one_check_box* extremum = nullptr;
    kel_spinbox_time* timeout = nullptr;
    kel_one_check_box* filter = nullptr;
    kel_knob_box* filter_level = nullptr;
    kel_spinbox_copy_title* threshold = nullptr;
    kel_img* picture = nullptr;

  private:
    void cb_coupling(kas_event_t* e);
    void cb_coupling_refresh(kas_event_t* e);
    void cb_extremum(kas_event_t* e);
    void cb_extremum_refresh(kas_event_t* e);
    void cb_timeout(kas_event_t* e);
    void cb_timeout_refresh(kas_event_t* e);
    void cb_filter(kas_event_t* e);
    void cb_filter_refresh(kas_event_t* e);
    void cb_filter_level(kas_event_t* e);
    void cb_filter_level_refresh(kas_event_t* e);
    void cb_threshold(kas_event_t* e);
    void cb_threshold_key(kas_event_t* e);
    void cb_threshold_refresh(kas_event_t* e);

    char threshold_input[50] = {};
};
