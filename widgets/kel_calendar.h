#pragma once
// The date-and-time window: a month calendar, the time button opening hour and minute rollers,
// the year, month and time-zone boxes and the network-time switch. Every change sets the
// instrument's wall clock at once and writes the hardware clock; nothing is held in the window.
#include <ctime>

#include "widgets/keyboard_limits.h"
#include "widgets/kel_window.h"

class kel_btn;
class kel_img;
class kel_knob_box_num;
class kel_obj_sample;
class kel_switch;
class kel_time_roller;

// The last day of month (1..12) of year.
int days_in_month(int year, int month);
// The local time (linked zone) with year and month replaced, the day clamped to that month's
// last day, as the wall-clock time it names.
std::time_t with_year_month(const std::tm& local, int year, int month);

class kel_calendar : public kel_window {
public:
    explicit kel_calendar(kel_obj* parent);
    ~kel_calendar() override;
    void on_help() override;

    // Closes the open window (and returns null), or opens one.
    static kel_calendar* new_del_instance(kel_obj* parent);
    static kel_calendar* instance();

    lv_obj_t* calendar = nullptr;
    kel_obj_sample* calendar_obj = nullptr;
    kel_knob_box_num* year_box = nullptr;
    kel_knob_box_num* month_box = nullptr;
    kel_btn* time_btn = nullptr;
    kel_img* time_arrow = nullptr;
    kel_knob_box_num* zone_box = nullptr;
    kel_switch* ntp_switch = nullptr;
    kel_time_roller* time_roller = nullptr;

    void refresh_time();
    void refresh_date();
    void refresh_zone();

private:
    void sync_network_time();
    bool ntp_on() const;
    void cb_ntp_changed(kas_event_t*);
    void cb_time_zone_changed(kas_event_t*);
    void cb_zone_update(kas_event_t*);
    void cb_ntp_update(kas_event_t*);
    void cb_window_update(kas_event_t*);
    void cb_time_clicked(kas_event_t*);
    void cb_time_changed(kas_event_t*);
    void cb_time_roller_deleted(kas_event_t*);
    void cb_set_date(kas_event_t*);
    void cb_date_changed(kas_event_t*);
    void cb_draw_part_begin(kas_event_t* e);
    void close_roller();
    // The window's object is gone: a toggle may open a new one, and the rollers go with it.
    void cb_deleted(kas_event_t*);

    // The roller in the popup registry until its deletion (time_roller is cleared at close).
    kel_time_roller* registered_roller = nullptr;
    lv_obj_t* roller_obj = nullptr;
    keyboard_limits zone_limits;
    keyboard_limits year_limits;
    keyboard_limits month_limits;
};
