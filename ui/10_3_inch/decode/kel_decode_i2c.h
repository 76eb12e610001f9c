#pragma once
// The I2C page of the DECODE window: SCL and SDA sources and thresholds and the address width
// (7 or 10 bits). Every control is bound to its cell of every bus and shows the edited bus's value.
#include "ui/10_3_inch/decode/kel_decode_page.h"

class kel_decode_level;
class kel_decode_source;
class kel_one_check_box;

class kel_decode_i2c : public kel_decode_page {
public:
    explicit kel_decode_i2c(kel_obj* parent);
    void refresh();

    kel_decode_source* scl = nullptr;
    kel_decode_level* scl_level = nullptr;
    kel_decode_source* sda = nullptr;
    kel_decode_level* sda_level = nullptr;
    kel_one_check_box* address_width = nullptr;

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_address_width(kas_event_t*);
};
