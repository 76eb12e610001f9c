#pragma once
// The Manchester type's settings: a frame described as a row of fields (start bits, sync,
// header, three middle fields, data words, trailer, frame space), the coding, bit rate, bit
// order and idle level, and what to trigger on with the header, data or trailer pattern that
// condition needs.
#include <cstdint>

#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_trigger_level;
class kel_buad_mul;
class kel_drop_btn_title;
class kel_one_check_box;
class kel_hex_box_title;
class kel_knob_box_num;

// The preset bit rates; the list's custom entry follows them.
inline constexpr int kManRateCount = 13;
extern const uint32_t kManRates[kManRateCount];

class kel_trigger_manchester : public kel_trigger_conf_base {
  public:
    explicit kel_trigger_manchester(kel_obj* parent);

    void update_condition();
    void update_baud_rate();
    void update_header();
    void update_data();
    void update_ender();
    void update_all();

    kel_trigger_source* source = nullptr;
    kel_one_check_box* coding = nullptr;
    kel_trigger_level* level = nullptr;
    kel_buad_mul* bit_rate = nullptr;
    kel_one_check_box* bit_order = nullptr;
    kel_knob_box_num* header_bits = nullptr;
    kel_knob_box_num* start_bits = nullptr;
    kel_one_check_box* idle_level = nullptr;
    kel_knob_box_num* sync_bits = nullptr;
    kel_knob_box_num* mid1_bits = nullptr;
    kel_knob_box_num* mid2_bits = nullptr;
    kel_knob_box_num* data_words = nullptr;
    kel_knob_box_num* word_size = nullptr;
    kel_knob_box_num* mid3_bits = nullptr;
    kel_knob_box_num* trailer_bits = nullptr;
    kel_knob_box_num* frame_space = nullptr;
    kel_drop_btn_title* condition = nullptr;
    kel_hex_box_title* header = nullptr;
    kel_knob_box_num* data_bits = nullptr;
    kel_hex_box_title* data = nullptr;
    kel_hex_box_title* ender = nullptr;

  private:
    void cb_choice(kas_event_t* e);
    void cb_choice_refresh(kas_event_t* e);
    void cb_count(kas_event_t* e);
    void cb_count_refresh(kas_event_t* e);
    void cb_condition(kas_event_t* e);
    void cb_condition_refresh(kas_event_t* e);
    void cb_bit_rate(kas_event_t* e);
    void cb_bit_rate_key(kas_event_t* e);
    void cb_bit_rate_refresh(kas_event_t* e);
    void cb_header_changed(kas_event_t* e);
    void cb_data_changed(kas_event_t* e);
    void cb_ender_changed(kas_event_t* e);
    void cb_header_refresh(kas_event_t* e);
    void cb_data_refresh(kas_event_t* e);
    void cb_ender_refresh(kas_event_t* e);
    void refresh_counts();
};

kel_trigger_conf_base* make_trigger_manchester(kel_obj* parent);
