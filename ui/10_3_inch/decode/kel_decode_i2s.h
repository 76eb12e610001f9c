#pragma once
// The I2S page of the DECODE window: format, bit order, the four lines (clock, data, word
// select, frame sync) with their sources, polarities and thresholds, and the word and TDM frame
// lengths of the bus edited when the page was made. The format decides which of them show; the
// page is taller than the window's page area and scrolls.
#include "ui/10_3_inch/decode/kel_decode_page.h"

#include <cstdint>

class kel_drop_btn_title;

class kel_decode_i2s : public kel_decode_page {
public:
    explicit kel_decode_i2s(kel_obj* parent);
    void refresh();
    void update_visibility();

    kel_drop_btn_title* format = nullptr;
    kel_one_check_box* bit_order = nullptr;
    kel_decode_source* source0 = nullptr;
    kel_one_check_box* edge = nullptr;
    kel_decode_level* level0 = nullptr;
    kel_decode_source* source2 = nullptr;
    kel_one_check_box* ws_polarity = nullptr;
    kel_decode_level* level1 = nullptr;
    kel_decode_source* source3 = nullptr;
    kel_one_check_box* sync_polarity = nullptr;
    kel_decode_level* level2 = nullptr;
    kel_decode_source* source1 = nullptr;
    kel_one_check_box* data_polarity = nullptr;
    kel_decode_level* level3 = nullptr;
    kel_knob_box_num* bit_len = nullptr;
    kel_knob_box_num* data_bits = nullptr;
    kel_knob_box_num* clk_bits = nullptr;
    kel_knob_box_num* ch_per_frame = nullptr;
    kel_knob_box_num* bit_delay = nullptr;

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_format(kas_event_t*);
    void cb_choice(kas_event_t* e);
    void cb_bit_len(kas_event_t*);
    void cb_data_bits(kas_event_t*);
    void cb_clk_bits(kas_event_t*);
    void cb_ch_per_frame(kas_event_t*);
    void cb_bit_delay(kas_event_t*);

    std::uint8_t bus = 0;
};
