#pragma once
// The CAN limits page: the dominant and recessive level windows (each kept at least 1 mV
// wide) and the threshold of the differential signal, bound to the CAN analyzer's cells.
#include "widgets/keyboard_limits.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_param_page.h"

class kel_analyze_level;
class kel_knob_box_unit;

class kel_can_param_setting : public kel_analyze_param_page {
public:
    explicit kel_can_param_setting(kel_obj* parent);

    void load_defaults() override;
    void refresh();

    kel_analyze_level* dominant_max = nullptr;
    kel_analyze_level* dominant_min = nullptr;
    kel_analyze_level* recessive_max = nullptr;
    kel_analyze_level* recessive_min = nullptr;
    kel_knob_box_unit* threshold = nullptr;

private:
    void cb_dominant_max(kas_event_t* e);
    void cb_dominant_min(kas_event_t* e);
    void cb_recessive_max(kas_event_t* e);
    void cb_recessive_min(kas_event_t* e);
    void cb_threshold(kas_event_t* e);
    void upd_dominant_max(kas_event_t* = nullptr);
    void upd_dominant_min(kas_event_t* = nullptr);
    void upd_recessive_max(kas_event_t* = nullptr);
    void upd_recessive_min(kas_event_t* = nullptr);
    void upd_threshold(kas_event_t* = nullptr);

    keyboard_limits threshold_limits;
};
