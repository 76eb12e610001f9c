#pragma once
// The settings page of the current-harmonics analysis ("CURRENT_HARMONIC_CONFIG"): sources,
// periods with auto set-up, fundamental and standard, the table switch with its export button,
// the histogram switch, clear, apply and the wiring diagram. Keeps no settings: every widget
// follows its cell of the power-analysis control.
#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_page.h"

class kel_btn;
class kel_drop_btn_title;
class kel_img;
class kel_knob_box;
class kel_power_analysis_input_src;
class kel_switch;

class kel_current_harmonics : public kel_page {
public:
    explicit kel_current_harmonics(kel_obj* parent);
    ~kel_current_harmonics() override;

    void refresh();
    void update_table_switch();

    kel_knob_box* get_periods() { return periods; }
    kel_drop_btn_title* get_freq() { return freq; }
    kel_drop_btn_title* get_standard() { return standard; }
    kel_switch* get_table_switch() { return table_switch; }
    kel_switch* get_hist_switch() { return hist_switch; }
    kel_btn* get_auto_btn() { return auto_btn; }
    kel_btn* get_export_btn() { return export_btn; }
    kel_btn* get_clear_btn() { return clear_btn; }
    kel_btn* get_apply_btn() { return apply_btn; }
    kel_btn* get_wiring_btn() { return wiring_btn; }

private:
    void on_periods_changed(kas_event_t*);
    void on_periods_typed(kas_event_t*);
    void on_periods_update(kas_event_t*);
    void on_freq_changed(kas_event_t*);
    void on_freq_update(kas_event_t*);
    void on_std_changed(kas_event_t*);
    void on_std_update(kas_event_t*);
    void on_table_changed(kas_event_t*);
    // Updates arrive with the cells' lock held, where the export button's disabled overlay may
    // not close: the switch and button follow on the timer pass.
    void on_table_update(kas_event_t*) { table_step_.request(); }
    void on_hist_changed(kas_event_t*);
    void on_hist_update(kas_event_t*);
    void on_auto(kas_event_t*);
    void on_export(kas_event_t*);
    void on_clear(kas_event_t*);
    void on_apply(kas_event_t*);
    void on_wiring(kas_event_t*);
    void on_deleted(kas_event_t*);

    kel_power_analysis_input_src* sources = nullptr;
    kel_knob_box* periods = nullptr;
    kel_btn* auto_btn = nullptr;
    kel_img* line = nullptr;
    kel_drop_btn_title* freq = nullptr;
    kel_drop_btn_title* standard = nullptr;
    kel_switch* table_switch = nullptr;
    kel_btn* export_btn = nullptr;
    kel_switch* hist_switch = nullptr;
    kel_btn* clear_btn = nullptr;
    kel_btn* apply_btn = nullptr;
    kel_btn* wiring_btn = nullptr;
    char text_buf[20] = {};
    kel_deferred table_step_{this, [this] { update_table_switch(); }};
};

// Open the result window while its cell is on, close it when off (the window monitor's syncs).
void sync_harmonics_table_window();
void sync_harmonics_hist_window();
