#pragma once
// A channel's vertical scale: the buttons step it through the scale table, the keyboard takes
// a typed value within the limits of the channel's unit, probe and input impedance. The FFT
// and math forms adapt the keyboard to their channels.
#include <cstdint>
#include <string>

#include "widgets/kel_add_sub_box.h"

class kel_label;

class kel_ch_scale : public kel_add_sub_box {
public:
    kel_ch_scale(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout);

    virtual void update_keybord_param();
    void refresh();
    void set_channel(uint8_t channel);

    uint8_t ch_id;

protected:
    std::string caption;
    char input_buf[20] = {};

private:
    void cb_update(kas_event_t*) { refresh(); }
    void cb_step(kas_event_t*);
    void cb_scale_input(kas_event_t*);
};

class kel_ch_scale_fft : public kel_ch_scale {
public:
    kel_ch_scale_fft(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout);
    void update_keybord_param() override;
};

class kel_ch_scale_math : public kel_ch_scale {
public:
    kel_ch_scale_math(kel_obj* parent, const char* title, uint8_t channel, uint8_t layout);
    void update_keybord_param() override;

    kel_label* unit_label = nullptr;
};
