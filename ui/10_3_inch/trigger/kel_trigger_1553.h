#pragma once
// The MIL-STD-1553 type's settings: one analog source with two levels, polarity, word format,
// and the trigger type (sync, command word, status word, data word, error) with the word fields
// that type needs. The command-word and status-word types follow the word format, so the type
// list offers only the one that matches it.
#include <cstdint>

#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_trigger_level;
class kel_drop_btn_title;
class kel_one_check_box;
class kel_hex_box_title;

class kel_trigger_1553 : public kel_trigger_conf_base {
  public:
    explicit kel_trigger_1553(kel_obj* parent);

    void update_layout();
    void update_format();
    void update_rt_addr();
    void update_bit_addr();
    void update_bit_cnt();
    void update_data();
    void update_all();

    kel_trigger_source* source = nullptr;
    kel_one_check_box* polarity = nullptr;
    kel_trigger_level* level0 = nullptr;
    kel_trigger_level* level1 = nullptr;
    kel_one_check_box* data_block = nullptr;
    kel_one_check_box* word_format = nullptr;
    kel_drop_btn_title* type = nullptr;
    kel_drop_btn_title* qualifier = nullptr;
    kel_hex_box_title* rt_addr = nullptr;
    kel_drop_btn_title* tr_bit = nullptr;
    kel_hex_box_title* sub_addr = nullptr;
    kel_hex_box_title* word_count = nullptr;
    kel_drop_btn_title* parity = nullptr;
    // Message error, instrumentation, service request, broadcast command received, busy,
    // subsystem flag, dynamic bus control acceptance, terminal flag.
    kel_drop_btn_title* status[8] = {};
    kel_hex_box_title* data = nullptr;
    kel_drop_btn_title* error_type = nullptr;

  private:
    void cb_button(kas_event_t* e);
    void cb_list(kas_event_t* e);
    void cb_field(kas_event_t* e);
    void cb_choice_refresh(kas_event_t* e);
    void cb_type_refresh(kas_event_t* e);
    void cb_format_refresh(kas_event_t* e);
    void cb_field_refresh(kas_event_t* e);

    int16_t qualifier_y = 0;
    int16_t parity_y_sync = 0, parity_y_command = 0, parity_y_status = 0;
};

kel_trigger_conf_base* make_trigger_1553(kel_obj* parent);
