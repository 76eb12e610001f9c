#pragma once
// The bus page of the digital channels window: which channels form bus 0 or 1, whether it is
// shown, its clock channel and edge, bit order, value format and glitch suppression.
#include "widgets/kel_page.h"

class kel_drop_btn_title;
class kel_knob_box_unit;
class kel_matrix_btns;
class kel_one_check_box;
class kel_switch;

class kel_digital_bus_set : public kel_page {
public:
    explicit kel_digital_bus_set(kel_obj* parent);
    ~kel_digital_bus_set() override;

    void refresh_page();
    int bus() const;

    kel_one_check_box* bus_selector = nullptr;
    kel_switch* bus_switch = nullptr;
    kel_drop_btn_title* fast_select = nullptr;
    kel_matrix_btns* members = nullptr;
    kel_one_check_box* bit_order = nullptr;
    kel_drop_btn_title* clock = nullptr;
    kel_drop_btn_title* clock_edge = nullptr;
    kel_drop_btn_title* data_format = nullptr;
    kel_switch* jitter_switch = nullptr;
    kel_knob_box_unit* jitter_time = nullptr;

private:
    void cb_bus(kas_event_t*);
    void cb_bus_switch(kas_event_t*);
    void cb_fast_select(kas_event_t*);
    void cb_bit_order(kas_event_t*);
    void cb_member(kas_event_t*);
    void cb_clock(kas_event_t*);
    void cb_clock_edge(kas_event_t*);
    void cb_data_format(kas_event_t*);
    void cb_jitter_switch(kas_event_t*);
    void cb_jitter_time(kas_event_t*);
    void cb_update(kas_event_t*) { refresh_page(); }
    void update_jitter_controls();
};
