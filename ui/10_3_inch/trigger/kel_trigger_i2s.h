#pragma once
// The I2S type's settings: the bus format and bit order, one source, polarity and level per bus
// line (clock, data, word select, frame sync), the word and TDM frame geometry, and what to
// trigger on with its data pattern. The format decides which lines and fields are shown.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_trigger_level;
class kel_drop_btn_title;
class kel_one_check_box;
class kel_hex_box_title;
class kel_knob_box_num;

class kel_trigger_i2s : public kel_trigger_conf_base {
  public:
    explicit kel_trigger_i2s(kel_obj* parent);

    void data_update_logic();
    void update_all();

    kel_drop_btn_title* format = nullptr;
    kel_one_check_box* bit_order = nullptr;
    kel_trigger_source* clock_source = nullptr;
    kel_one_check_box* clock_edge = nullptr;
    kel_trigger_level* clock_level = nullptr;
    kel_trigger_source* data_source = nullptr;
    kel_one_check_box* data_polarity = nullptr;
    kel_trigger_level* data_level = nullptr;
    kel_trigger_source* ws_source = nullptr;
    kel_one_check_box* ws_polarity = nullptr;
    kel_trigger_level* ws_level = nullptr;
    kel_trigger_source* sync_source = nullptr;
    kel_one_check_box* sync_polarity = nullptr;
    kel_trigger_level* sync_level = nullptr;
    kel_knob_box_num* bit_len = nullptr;
    kel_knob_box_num* data_bits = nullptr;
    kel_knob_box_num* clock_bits = nullptr;
    kel_knob_box_num* channels = nullptr;
    kel_knob_box_num* bit_delay = nullptr;
    kel_drop_btn_title* type = nullptr;
    kel_drop_btn_title* audio_channel = nullptr;
    kel_hex_box_title* data = nullptr;
    kel_drop_btn_title* tdm_type = nullptr;
    kel_knob_box_num* tdm_channel = nullptr;

    void cb_tdm_type_changed(kas_event_t* e);

  private:
    void cb_format(kas_event_t* e);
    void cb_type(kas_event_t* e);
    void cb_choice(kas_event_t* e);
    void cb_count(kas_event_t* e);
    void cb_data_bits(kas_event_t* e);
    void cb_clock_bits(kas_event_t* e);
    void cb_bit_delay(kas_event_t* e);
    void cb_data(kas_event_t* e);
    void cb_refresh(kas_event_t* e);
    void cb_data_refresh(kas_event_t* e);

    int16_t row5_right_x = 0, row5_y = 0, row7_y = 0;
};

kel_trigger_conf_base* make_trigger_i2s(kel_obj* parent);
