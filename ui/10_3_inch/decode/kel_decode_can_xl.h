#pragma once
// The CAN XL page of the DECODE window: source and threshold, signal type, the nominal, CAN FD
// data-phase and CAN XL data-phase bit rates, and the sample position. It works on the bus that
// was edited when it was made (the window makes a new page for another bus).
#include "ui/10_3_inch/decode/kel_decode_page.h"

#include <cstdint>

class kel_knob_box_unit;

class kel_decode_can_xl : public kel_decode_page {
public:
    explicit kel_decode_can_xl(kel_obj* parent);
    void refresh();

    kel_decode_source* source = nullptr;
    kel_decode_level* level = nullptr;
    kel_one_check_box* signal_type = nullptr;
    kel_buad_mul* rates[3] = {};  // nominal, CAN FD data, CAN XL data
    kel_knob_box_unit* sample_pos = nullptr;

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_signal_type(kas_event_t*);
    void cb_rate(kas_event_t* e);
    void cb_sample_pos(kas_event_t*);

    std::uint8_t bus = 0;
};

inline constexpr std::uint32_t kCanXlDataRates[] = {250000,  500000,  800000,  1000000, 1500000,  2000000,
                                                   4000000, 5000000, 6000000, 8000000, 10000000, 20000000};
