#pragma once
// A channel's offset voltage as a digit spin box: the editable digits follow the channel's
// scale and offset range, the value shown includes the probe factor, the value stored not.
#include <cstdint>
#include <string>

#include "widgets/kel_spinbox_copy_title.h"

class kel_ch_offset : public kel_spinbox_copy_title {
public:
    kel_ch_offset(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout);

    void refresh();
    void set_channel(uint8_t channel);
    void update_input_limits();
    void update_disp_format();
    // The spin value v (or a typed one), as shown: stored without the probe factor.
    void apply_offset(double v);

    uint8_t ch_id;
    keyboard_limits limits;

private:
    void cb_offset_set(kas_event_t*);
    void offset_keyboard_update_cb(kas_event_t*);
    void cb_update(kas_event_t*) { refresh(); }
    double offset_range();
    std::string caption;
    char input_buf[24] = {};
};
