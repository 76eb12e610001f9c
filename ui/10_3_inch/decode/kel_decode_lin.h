#pragma once
// The LIN page of the DECODE window: source and threshold, signal type, LIN version, bit rate
// (presets and a typed rate), identifier parity and the data length with its switch. Every
// control is bound to its cell of every bus and shows the edited bus's value.
#include "ui/10_3_inch/decode/kel_decode_page.h"

#include <cstdint>

class kel_buad_mul;
class kel_decode_level;
class kel_decode_source;
class kel_knob_box_num;
class kel_one_check_box;
class kel_switch;

class kel_decode_lin : public kel_decode_page {
public:
    explicit kel_decode_lin(kel_obj* parent);
    void refresh();

    kel_decode_source* source = nullptr;
    kel_decode_level* level = nullptr;
    kel_one_check_box* signal_type = nullptr;
    kel_one_check_box* version = nullptr;
    kel_buad_mul* bit_rate = nullptr;
    kel_one_check_box* id_parity = nullptr;
    kel_switch* data_len_switch = nullptr;
    kel_knob_box_num* data_len = nullptr;

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_signal_type(kas_event_t*);
    void cb_version(kas_event_t*);
    void cb_bit_rate(kas_event_t*);
    void cb_bit_rate_input(kas_event_t*);
    void cb_id_parity(kas_event_t*);
    void cb_data_len_switch(kas_event_t*);
    void cb_data_len(kas_event_t*);
};

inline constexpr std::uint32_t kLinPresetRates[] = {1200, 2400, 4800, 9600, 10417, 19200, 20000};
