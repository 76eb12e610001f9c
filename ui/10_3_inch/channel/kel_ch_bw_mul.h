#pragma once
// A channel's bandwidth limit with the custom value: full, 20 MHz or a custom frequency
// between 50 Hz and the product's bandwidth, shown and edited in a spin field.
#include <cstdint>
#include <string>

#include "widgets/kel_drop_btn_title.h"

class kel_spinbox;

class kel_ch_bw_mul : public kel_drop_btn_title {
public:
    kel_ch_bw_mul(kel_obj* parent, const char* title, int count, const char* const* items, int layout, uint16_t width,
                  uint8_t channel);
    void update();

    kel_spinbox* custom_edit = nullptr;
    uint8_t ch_id;

private:
    void cb_update(kas_event_t*) { update(); }
    void cb_value_changed(kas_event_t*);
    void cb_value_input(kas_event_t*);
    void cb_value_sp_changed(kas_event_t*);
    std::string caption;
    char input_buf[24] = {};
};
