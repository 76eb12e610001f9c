#pragma once
// The CAN FD page of the DECODE window: source and threshold, signal type, the nominal and
// data-phase bit rates (standard rates and typed rates) and the sample point. Every control is
// bound to its cell of every bus and shows the edited bus's value.
#include "ui/10_3_inch/decode/kel_decode_page.h"

#include <cstdint>

class kel_buad_mul;
class kel_decode_level;
class kel_decode_source;
class kel_knob_box_unit;
class kel_one_check_box;

class kel_decode_can_fd : public kel_decode_page {
public:
    explicit kel_decode_can_fd(kel_obj* parent);
    void refresh();

    kel_decode_source* source = nullptr;
    kel_decode_level* level = nullptr;
    kel_one_check_box* signal_type = nullptr;
    kel_buad_mul* bit_rate = nullptr;
    kel_buad_mul* data_rate = nullptr;
    kel_knob_box_unit* sample_point = nullptr;

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_signal_type(kas_event_t*);
    void cb_bit_rate(kas_event_t*);
    void cb_bit_rate_input(kas_event_t*);
    void cb_data_rate(kas_event_t*);
    void cb_data_rate_input(kas_event_t*);
    void cb_sample_point(kas_event_t*);
};

inline constexpr std::uint32_t kCanFdDataRates[] = {250000,  500000,  800000,  1000000, 1500000,
                                                   2000000, 4000000, 5000000, 6000000, 8000000};
