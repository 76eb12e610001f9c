#pragma once
// The CAN bus configuration page of the timing-analysis window: analysed channel, CAN signal,
// bit rate (presets and a typed rate), frame filter with its identifier, and bit-time
// tolerance, each bound to its CAN analyzer cell (the bindings end with the widgets).
#include "ui/10_3_inch/timing_analyze/analyze_page_flags.h"
#include "widgets/kel_page.h"

class kel_analyze_hex_title;
class kel_buad_mul;
class kel_drop_btn_title;

class kel_can_config : public kel_page {
public:
    explicit kel_can_config(kel_obj* parent);

    void update_bit_rate();
    void update_screening();
    void update_frame_id();
    void on_frame_id_entered();

    kel_drop_btn_title* source = nullptr;
    kel_drop_btn_title* signal = nullptr;
    kel_buad_mul* bit_rate = nullptr;
    kel_drop_btn_title* screening = nullptr;
    kel_analyze_hex_title* frame_id = nullptr;
    kel_drop_btn_title* tolerance = nullptr;
    analyze_page_flags flags;

private:
    void cb_source(kas_event_t*);
    void cb_signal(kas_event_t*);
    void cb_bit_rate(kas_event_t*);
    void cb_bit_rate_typed(kas_event_t*);
    void cb_screening(kas_event_t*);
    void cb_frame_id(kas_event_t*) { on_frame_id_entered(); }
    void cb_tolerance(kas_event_t*);
    void upd_source(kas_event_t*);
    void upd_signal(kas_event_t*);
    void upd_bit_rate(kas_event_t*) { update_bit_rate(); }
    void upd_screening(kas_event_t*) { update_screening(); }
    void upd_frame_id(kas_event_t*) { update_frame_id(); }
    void upd_tolerance(kas_event_t*);
    void set_rate(uint32_t rate);
};
