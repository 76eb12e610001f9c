#pragma once
// The settings page of the modulation analysis ("MODULATION_CONFIG"): sources, auto set-up,
// the measured channel and quantity, the trend switch, apply and the wiring diagram. Keeps no
// settings: every widget follows its cell of the power-analysis control.
#include "widgets/kel_page.h"

class kel_btn;
class kel_drop_btn_title;
class kel_img;
class kel_power_analysis_input_src;
class kel_switch;

class kel_modulation : public kel_page {
public:
    explicit kel_modulation(kel_obj* parent);
    ~kel_modulation() override;

    void refresh();

    kel_drop_btn_title* get_source() { return source; }
    kel_drop_btn_title* get_quantity() { return quantity; }
    kel_switch* get_trend_switch() { return trend_switch; }
    kel_btn* get_auto_btn() { return auto_btn; }
    kel_btn* get_apply_btn() { return apply_btn; }
    kel_btn* get_wiring_btn() { return wiring_btn; }

private:
    void on_source_changed(kas_event_t*);
    void on_quantity_changed(kas_event_t*);
    void on_trend_changed(kas_event_t*);
    void on_update(kas_event_t*) { refresh(); }
    void on_auto(kas_event_t*);
    void on_apply(kas_event_t*);
    void on_wiring(kas_event_t*);

    kel_power_analysis_input_src* sources = nullptr;
    kel_btn* auto_btn = nullptr;
    kel_img* line = nullptr;
    kel_drop_btn_title* source = nullptr;
    kel_drop_btn_title* quantity = nullptr;
    kel_switch* trend_switch = nullptr;
    kel_btn* apply_btn = nullptr;
    kel_btn* wiring_btn = nullptr;
};
