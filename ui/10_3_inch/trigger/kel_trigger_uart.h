#pragma once
// The UART type's settings: source, polarity and level, the frame format (bit rate with a
// custom entry, parity, stop bits, bit order, data width), the condition and, for a data
// condition, the data byte with its mask. The controls sit on four decoration bands; the last
// one, holding the data, shows only for the data condition.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_one_check_box;
class kel_trigger_level;
class kel_drop_btn_title;
class kel_buad_mul;
class kel_hex_box_title;
class kel_img;

class kel_trigger_uart : public kel_trigger_conf_base {
public:
    explicit kel_trigger_uart(kel_obj* parent);
    // Takes seven of its controls off their cells itself before the page goes.
    ~kel_trigger_uart() override;

    kel_img* band_a = nullptr;
    kel_img* band_b = nullptr;
    kel_img* band_c = nullptr;
    kel_img* band_d = nullptr;
    kel_trigger_source* source = nullptr;
    kel_one_check_box* polarity = nullptr;
    kel_trigger_level* level = nullptr;
    kel_buad_mul* baud = nullptr;
    kel_drop_btn_title* parity = nullptr;
    kel_one_check_box* stop_bit = nullptr;
    kel_one_check_box* bit_order = nullptr;
    kel_drop_btn_title* data_width = nullptr;
    kel_one_check_box* condition = nullptr;
    kel_hex_box_title* data = nullptr;

    void update_baud_rate();
    void update_condition();

private:
    void cb_polarity(kas_event_t* e);
    void cb_polarity_refresh(kas_event_t* e);
    void cb_baud(kas_event_t* e);
    void cb_baud_key(kas_event_t* e);
    void update_baud_rate_cb(kas_event_t* e);
    void cb_parity(kas_event_t* e);
    void cb_parity_refresh(kas_event_t* e);
    void cb_stop_bit(kas_event_t* e);
    void cb_stop_bit_refresh(kas_event_t* e);
    void cb_bit_order(kas_event_t* e);
    void cb_bit_order_refresh(kas_event_t* e);
    void cb_data_width(kas_event_t* e);
    void cb_data_width_refresh(kas_event_t* e);
    void cb_condition(kas_event_t* e);
    void cb_condition_refresh(kas_event_t* e);
    void cb_data_changed(kas_event_t* e);
    void cb_data_refresh(kas_event_t* e);
};

kel_trigger_conf_base* make_trigger_uart(kel_obj* parent);
