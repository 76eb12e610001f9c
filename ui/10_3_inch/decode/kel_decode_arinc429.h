#pragma once
// The ARINC 429 and 1-Wire pages of the DECODE window. ARINC 429: the analog source of the
// line, its two thresholds and the bit rate (two standard rates or a typed one). 1-Wire: the
// source, its threshold and the speed mode. Both work on the bus edited when they were made.
#include "ui/10_3_inch/decode/kel_decode_page.h"

#include <cstdint>

class kel_decode_arinc429 : public kel_decode_page {
public:
    explicit kel_decode_arinc429(kel_obj* parent);
    void refresh();

    kel_decode_source* source = nullptr;
    kel_decode_level* level0 = nullptr;
    kel_decode_level* level1 = nullptr;
    kel_buad_mul* rate = nullptr;

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_rate(kas_event_t*);
    void cb_rate_input(kas_event_t*);

    std::uint8_t bus = 0;
};

class kel_decode_1_wire : public kel_decode_page {
public:
    explicit kel_decode_1_wire(kel_obj* parent);
    void refresh();

    kel_decode_source* source = nullptr;
    kel_decode_level* level = nullptr;
    kel_one_check_box* speed_mode = nullptr;

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_speed_mode(kas_event_t*);

    std::uint8_t bus = 0;
};

inline constexpr std::uint32_t kArinc429Rates[] = {100000, 12500};
