#pragma once
// The MIL-STD-1553 page of the DECODE window: the analog source of the bus line, its two
// thresholds, and the polarity, block control and word type of the bus that was edited when
// the page was made.
#include "ui/10_3_inch/decode/kel_decode_page.h"

#include <cstdint>

class kel_decode_1553 : public kel_decode_page {
public:
    explicit kel_decode_1553(kel_obj* parent);
    void refresh();

    kel_decode_source* source = nullptr;
    kel_one_check_box* polarity = nullptr;
    kel_decode_level* level0 = nullptr;
    kel_decode_level* level1 = nullptr;
    kel_one_check_box* block_ctrl = nullptr;
    kel_one_check_box* type = nullptr;

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_polarity(kas_event_t*);
    void cb_block_ctrl(kas_event_t*);
    void cb_type(kas_event_t*);

    std::uint8_t bus = 0;
};
