#pragma once
// The I3C page of the DECODE window: source and threshold of the clock and data lines, and the
// I3C mode of the bus edited when the page was made.
#include "ui/10_3_inch/decode/kel_decode_page.h"

#include <cstdint>

class kel_decode_i3c : public kel_decode_page {
public:
    explicit kel_decode_i3c(kel_obj* parent);
    void refresh();

    kel_decode_source* source0 = nullptr;
    kel_decode_level* level0 = nullptr;
    kel_decode_source* source1 = nullptr;
    kel_decode_level* level1 = nullptr;
    kel_one_check_box* mode = nullptr;

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_mode(kas_event_t*);

    std::uint8_t bus = 0;
};
