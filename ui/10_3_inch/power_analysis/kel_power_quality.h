#pragma once
// The settings page of the power-quality analysis ("POWER_QUALITY_CONFIG"): the input voltage
// and current sources, the number of periods, auto set-up, the result-table switch with its
// export button, apply and the wiring diagram. Keeps no settings: every widget follows its
// cell of the power-analysis control.
#include "widgets/kel_page.h"
#include "ui/10_3_inch/power_analysis/pa_page_parts.h"

class kel_btn;
class kel_img;
class kel_knob_box;
class kel_power_analysis_input_src;
class kel_switch;

class kel_power_quality : public kel_page {
public:
    explicit kel_power_quality(kel_obj* parent);
    ~kel_power_quality() override;

    kel_power_analysis_input_src* get_sources() { return sources; }
    kel_knob_box* get_periods() { return periods; }
    kel_btn* get_auto_btn() { return auto_btn; }
    kel_switch* get_table_switch() { return table_switch; }
    kel_btn* get_export_btn() { return export_btn; }
    kel_btn* get_apply_btn() { return apply_btn; }
    kel_btn* get_wiring_btn() { return wiring_btn; }

private:
    void on_periods_changed(kas_event_t*);
    void on_periods_typed(kas_event_t*);
    void on_periods_update(kas_event_t*);
    void on_auto(kas_event_t*);
    void on_table_changed(kas_event_t*);
    void on_table_update(kas_event_t*);
    void on_export(kas_event_t*);
    void on_apply(kas_event_t*);
    void on_wiring(kas_event_t*);
    void on_deleted(kas_event_t*);

    kel_power_analysis_input_src* sources = nullptr;
    kel_knob_box* periods = nullptr;
    kel_btn* auto_btn = nullptr;
    kel_img* line = nullptr;
    kel_switch* table_switch = nullptr;
    kel_btn* export_btn = nullptr;
    kel_btn* apply_btn = nullptr;
    kel_btn* wiring_btn = nullptr;
    char text_buf[20] = {};
};
