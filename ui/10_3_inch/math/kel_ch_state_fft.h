#pragma once
// The tile of an FFT channel in the bottom bar: name, scale, the sample rate the spectrum is
// computed from and the frequency per division. It is shown only while its FFT is on, and
// every refresh hands the current sample rate to the FFT controller so the frequency axis
// follows the acquisition. A tap opens "FFT_SET" for the channel, or, with the window open,
// closes it and switches this FFT off.
#include <cstdint>

#include "ui/10_3_inch/bott_bar/kel_ch_state_base.h"

class kel_label;

class kel_ch_state_fft : public kel_ch_state_base {
public:
    kel_ch_state_fft(kel_obj* parent, uint8_t channel);

    void on_click() override { click_handle(); }
    void show_on() override;
    void show_off() override;
    void show_selected() override;
    void update_scale_text() override;

    void click_handle();
    void refresh();
    // The sample rate last handed to the FFT controller, Sa/s.
    double last_rate() const { return rate; }

    uint8_t channel = 0;
    kel_label* name_label = nullptr;
    kel_label* info_label = nullptr;

private:
    void on_update(kas_event_t*) { refresh(); }
    void picture(const char* name);
    bool ready = false;
    double rate = 0;
};
