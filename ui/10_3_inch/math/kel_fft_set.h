#pragma once
// The "FFT_SET" window: a row of FFT1..FFT4 buttons, and for the channel shown its on/off
// switch, the auto button and the FFT page. At most one is open; the channel it shows is the
// FFT controller's current channel.
#include <cstdint>
#include <vector>

#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_window.h"

class kel_btn;
class kel_ch_switch;
class kel_math_fft;
class kel_one_check_btns;
class kel_widget;

class kel_fft_set : public kel_window {
public:
    kel_fft_set(kel_obj* parent, uint8_t channel);
    ~kel_fft_set() override;

    // Closes the open window, or opens one on the main screen.
    static void toggle();
    // Shows the channel in the open window, or opens one on parent for it.
    static void open_for_channel(kel_obj* parent, int channel);
    static const std::vector<kel_fft_set*>& open_windows();
    // Closes the open window if any.
    static void close_open();

    void select_channel(int channel);
    void build_controls();
    void on_switch();
    void update_enable_state();
    void on_help() override;

    uint8_t get_channel() const { return channel; }
    kel_one_check_btns* get_channel_btns() { return channel_btns; }
    kel_ch_switch* get_switch() { return fft_switch; }
    kel_btn* get_auto_btn() { return auto_btn; }
    // The auto button's enable state as last decided (drawn on the next timer pass).
    bool auto_disabled() const { return auto_off; }
    kel_math_fft* get_page() { return page; }

private:
    void on_channel_btn(kas_event_t*);
    void on_switch_changed(kas_event_t*) { on_switch(); }
    void on_switch_update(kas_event_t*);
    void on_auto_click(kas_event_t*);
    void on_auto_update(kas_event_t*);
    void on_row_deleted(kas_event_t*) { forget(); }
    void forget();
    // The auto button's state: set now, drawn on the timer pass (its disabled overlay closes,
    // which cell updates may not do while they hold the cells' lock).
    void set_auto_disabled(bool off);
    void apply_auto_state();

    uint8_t channel = 12;
    kel_one_check_btns* channel_btns = nullptr;
    kel_widget* content = nullptr;
    kel_ch_switch* fft_switch = nullptr;
    kel_btn* auto_btn = nullptr;
    kel_math_fft* page = nullptr;
    bool auto_off = false;
    kel_deferred auto_state{this, [this] { apply_auto_state(); }};
};
