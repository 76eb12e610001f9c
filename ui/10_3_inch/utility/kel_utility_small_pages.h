#pragma once
// The quick key, rear panel, self test and square-wave pages of the UTILITY window.
#include "ui/10_3_inch/utility/kel_utility.h"

class kel_btn;
class kel_drop_btn_title;
class kel_label;
class kel_one_check_box;

class kel_utility_quick : public kel_utility {
public:
    explicit kel_utility_quick(kel_obj* parent);
    kel_one_check_box* box = nullptr;

private:
    void cb_changed(kas_event_t*);
    void on_update(kas_event_t*);
};

// Only the auxiliary output is offered; the clock-sync controls are built, bound and hidden.
class kel_utility_rear_panel : public kel_utility {
public:
    explicit kel_utility_rear_panel(kel_obj* parent);
    kel_one_check_box* clk_sync = nullptr;
    kel_label* clk_status = nullptr;
    kel_one_check_box* aux_out = nullptr;

private:
    void cb_clk_sync(kas_event_t*);
    void on_clk_sync_update(kas_event_t*);
    void on_clk_status_update(kas_event_t*);
    void cb_aux_out(kas_event_t*);
    void on_aux_out_update(kas_event_t*);
    void show_clk_status();
};

class kel_utility_self_inspect : public kel_utility {
public:
    explicit kel_utility_self_inspect(kel_obj* parent);
    kel_btn* buttons[4] = {};
    void cb_touch_test(kas_event_t*);

private:
    void cb_key_test(kas_event_t*);
    void cb_led_test(kas_event_t*);
    void cb_screen_test(kas_event_t*);
};

class kel_utility_square_select : public kel_utility {
public:
    explicit kel_utility_square_select(kel_obj* parent);
    kel_drop_btn_title* outputs[2] = {};

private:
    void cb_changed0(kas_event_t*);
    void cb_changed1(kas_event_t*);
    void on_update(kas_event_t*);
};
