#pragma once
// The timing-analysis window: a row of page buttons (bound to the controller's `config`)
// over the setting page or the limit page, and the standard labels that name the I2C speed
// standard beside the limit page. One window at most, toggled by new_del_instance.
#include "widgets/kel_window.h"

class kel_label;
class kel_one_check_btns;
class kel_widget;

class kel_timing_analyze : public kel_window {
public:
    // Closes the open window (null), or builds one centred on the parent.
    static kel_timing_analyze* new_del_instance(kel_obj* parent);
    static kel_timing_analyze* instance();

    void show_page();
    void update_standard_label();

    kel_one_check_btns* page_btns = nullptr;
    kel_widget* page = nullptr;
    kel_label* standard_caption = nullptr;
    kel_label* standard_value = nullptr;

private:
    explicit kel_timing_analyze(kel_obj* parent);
    void create_controls();
    void cb_page(kas_event_t*);
    void cb_page_update(kas_event_t*);
    void cb_standard_update(kas_event_t*) { update_standard_label(); }
    void cb_deleted(kas_event_t*);
};
