#pragma once
// The threshold page of the digital channels window: the logic threshold of D0..D7 and of
// D8..D15 from standard levels or as a custom voltage, and two level boxes.
#include "widgets/kel_page.h"

class kel_decode_level;
class kel_drop_btn_spinbox_title;

class kel_digital_threshold_set : public kel_page {
public:
    explicit kel_digital_threshold_set(kel_obj* parent);
    ~kel_digital_threshold_set() override;

    void refresh_thresholds();
    // The list's choice of byte 0 (D0..D7) or 1 (D8..D15) written to its cells.
    void choose(int byte);
    // A value typed into the custom spin box of a byte (volts).
    void type_value(int byte, double volts);

    kel_drop_btn_spinbox_title* boxes[2] = {};
    kel_decode_level* levels[2] = {};

private:
    void cb_l8(kas_event_t*) { choose(0); }
    void cb_h8(kas_event_t*) { choose(1); }
    void cb_update(kas_event_t*) { refresh_thresholds(); }
    void cb_typed(kas_event_t* e);
    void hook_spinbox(int byte);
    bool hooked_[2] = {};
};
