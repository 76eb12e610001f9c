#pragma once
// The FlexRay type's settings: source, bus line, level, channel and bit rate of the bus, and
// one trigger condition with only the fields it compares (indicator, frame ID, cycle count,
// header, data pattern with its offset, end-of-frame kind, error kind).
#include <cstdint>
#include <vector>

#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_trigger_level;
class kel_drop_btn_title;
class kel_one_check_box;
class kel_hex_box_title;
class kel_knob_box_num;
class kel_buad_mul;
class kel_switch;

class kel_trigger_flexray : public kel_trigger_conf_base {
  public:
    static constexpr int kCustomRate = 3;
    static constexpr uint32_t kRates[kCustomRate] = {2500000, 5000000, 10000000};

    explicit kel_trigger_flexray(kel_obj* parent);

    void update_condition();
    void update_bit_rate();
    void update_cycle_num();
    void update_offset();
    void update_all();

    kel_trigger_source* source = nullptr;
    kel_one_check_box* polarity = nullptr;
    kel_trigger_level* level = nullptr;
    kel_drop_btn_title* condition = nullptr;
    kel_one_check_box* channel = nullptr;
    kel_buad_mul* bit_rate = nullptr;
    kel_drop_btn_title* indicator = nullptr;
    kel_hex_box_title* indicator_bits = nullptr;
    kel_hex_box_title* frame_id = nullptr;
    kel_hex_box_title* payload_len = nullptr;
    kel_hex_box_title* header_crc = nullptr;
    kel_hex_box_title* cycle_count = nullptr;
    kel_knob_box_num* byte_len = nullptr;
    kel_hex_box_title* data = nullptr;
    kel_switch* offset = nullptr;
    kel_knob_box_num* byte_offset = nullptr;
    kel_drop_btn_title* frame_type = nullptr;
    kel_drop_btn_title* error_type = nullptr;

    void cb_id_changed(kas_event_t* e);
    void cb_cycle_num_changed(kas_event_t* e);
    void cb_head_crc_changed(kas_event_t* e);

  private:
    void cb_polarity(kas_event_t* e);
    void cb_condition(kas_event_t* e);
    void cb_channel(kas_event_t* e);
    void cb_bit_rate(kas_event_t* e);
    void cb_bit_rate_typed(kas_event_t* e);
    void cb_indicator(kas_event_t* e);
    void cb_indicator_bits(kas_event_t* e);
    void cb_payload_len(kas_event_t* e);
    void cb_byte_len(kas_event_t* e);
    void cb_data(kas_event_t* e);
    void cb_offset(kas_event_t* e);
    void cb_byte_offset(kas_event_t* e);
    void cb_frame_type(kas_event_t* e);
    void cb_error_type(kas_event_t* e);
    void cb_refresh(kas_event_t* e);

    struct home {
        kel_obj* control;
        int16_t x, y;
    };
    std::vector<home> homes;
    int16_t row3_y = 0;
};

kel_trigger_conf_base* make_trigger_flexray(kel_obj* parent);
