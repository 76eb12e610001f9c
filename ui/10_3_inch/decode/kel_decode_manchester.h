#pragma once
// The Manchester page of the DECODE window: source and threshold, coding mode, bit rate, bit
// order and idle bit, and the frame layout (start bits, the field lengths, data and byte
// lengths, frame space) of the bus edited when the page was made.
#include "ui/10_3_inch/decode/kel_decode_page.h"

#include <cstdint>

class kel_decode_manchester : public kel_decode_page {
public:
    explicit kel_decode_manchester(kel_obj* parent);
    void refresh();

    // The frame-layout boxes, in menu order of their cells (see the table in the source).
    enum field { START, SYNC, MID_ONE, TITLE, MID_TWO, DATA_LEN, BYTE_LEN, MID_THREE, ENDER, FRAME_SPACE, FIELD_COUNT };

    kel_decode_source* source = nullptr;
    kel_decode_level* level = nullptr;
    kel_one_check_box* mode = nullptr;
    kel_buad_mul* rate = nullptr;
    kel_one_check_box* bit_order = nullptr;
    kel_one_check_box* idle_bit = nullptr;
    kel_knob_box_num* fields[FIELD_COUNT] = {};

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_choice(kas_event_t* e);
    void cb_rate(kas_event_t*);
    void cb_rate_input(kas_event_t*);
    void cb_field(kas_event_t* e);

    std::uint8_t bus = 0;
};

inline constexpr std::uint32_t kManchesterRates[] = {1200,   2400,   4800,    9600,    10410,   19200,   125000,
                                                    250000, 500000, 1000000, 2000000, 5000000, 10000000};
