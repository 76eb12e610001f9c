#pragma once
// The SPI page of the DECODE window: clock, data and chip-select sources, edges, polarities and
// thresholds, framing (idle time or chip select), bit order and word width. With idle framing
// the idle-time box stands where the chip-select controls stand otherwise. Every control is
// bound to its cell of every bus and shows the edited bus's value.
#include "ui/10_3_inch/decode/kel_decode_page.h"

class kel_decode_level;
class kel_decode_source;
class kel_knob_box_num;
class kel_one_check_box;
class kel_spinbox_time;

class kel_decode_spi : public kel_decode_page {
public:
    explicit kel_decode_spi(kel_obj* parent);
    void refresh();
    void update_idle();

    kel_decode_source* clock = nullptr;
    kel_one_check_box* clock_edge = nullptr;
    kel_decode_level* clock_level = nullptr;
    kel_decode_source* data = nullptr;
    kel_one_check_box* data_polarity = nullptr;
    kel_decode_level* data_level = nullptr;
    kel_one_check_box* framing = nullptr;
    kel_one_check_box* bit_order = nullptr;
    kel_knob_box_num* word_width = nullptr;
    kel_spinbox_time* idle_time = nullptr;
    kel_decode_source* cs = nullptr;
    kel_one_check_box* cs_polarity = nullptr;
    kel_decode_level* cs_level = nullptr;

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_clock_edge(kas_event_t*);
    void cb_data_polarity(kas_event_t*);
    void cb_framing(kas_event_t*);
    void cb_bit_order(kas_event_t*);
    void cb_word_width(kas_event_t*);
    void cb_idle_time(kas_event_t*);
    void cb_cs_polarity(kas_event_t*);
};

// One count of the SPI idle time.
constexpr double kSpiIdleCountNs = 6.4;
