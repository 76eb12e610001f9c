#pragma once
// The settings page of the inrush-current analysis ("INRUSH_CURRENT_CONFIG"): sources, the
// largest input voltage and the expected current, apply and the wiring diagram. Keeps no
// settings: every widget follows its cell of the power-analysis control.
#include "widgets/kel_page.h"

class kel_btn;
class kel_img;
class kel_power_analysis_input_src;
class kel_spinbox_copy_title;

class kel_inrush_current : public kel_page {
public:
    explicit kel_inrush_current(kel_obj* parent);
    ~kel_inrush_current() override;

    void refresh();

    kel_spinbox_copy_title* get_voltage() { return voltage; }
    kel_spinbox_copy_title* get_current() { return current; }
    kel_btn* get_apply_btn() { return apply_btn; }
    kel_btn* get_wiring_btn() { return wiring_btn; }

private:
    void on_voltage_changed(kas_event_t*);
    void on_voltage_typed(kas_event_t*);
    void on_current_changed(kas_event_t*);
    void on_current_typed(kas_event_t*);
    void on_update(kas_event_t*) { refresh(); }
    void on_apply(kas_event_t*);
    void on_wiring(kas_event_t*);

    kel_power_analysis_input_src* sources = nullptr;
    kel_img* line = nullptr;
    kel_spinbox_copy_title* voltage = nullptr;
    kel_spinbox_copy_title* current = nullptr;
    kel_btn* apply_btn = nullptr;
    kel_btn* wiring_btn = nullptr;
    char voltage_buf[20] = {};
    char current_buf[20] = {};
};
