#pragma once
// The UART page of the DECODE window: RX source and threshold, polarity, bit rate (seven
// presets and a typed rate), data bits, stop bits, parity and bit order. Every control is bound
// to its cell of every bus and shows the edited bus's value.
#include "ui/10_3_inch/decode/kel_decode_page.h"

#include <cstdint>

class kel_buad_mul;
class kel_decode_level;
class kel_decode_source;
class kel_drop_btn_title;
class kel_one_check_box;

class kel_decode_uart : public kel_decode_page {
public:
    explicit kel_decode_uart(kel_obj* parent);

    void update_baudrate();
    void refresh();

    kel_decode_source* source = nullptr;
    kel_decode_level* level = nullptr;
    kel_one_check_box* polarity = nullptr;
    kel_buad_mul* bit_rate = nullptr;
    kel_drop_btn_title* data_bits = nullptr;
    kel_drop_btn_title* stop_bits = nullptr;
    kel_drop_btn_title* parity = nullptr;
    kel_one_check_box* bit_order = nullptr;

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_baud_rate_changed(kas_event_t*);
    void cb_baud_rate_changed_input(kas_event_t*);
    void cb_baud_update(kas_event_t*) { update_baudrate(); }
    void cb_polarity(kas_event_t*);
    void cb_data_bits(kas_event_t*);
    void cb_stop_bits(kas_event_t*);
    void cb_parity(kas_event_t*);
    void cb_bit_order(kas_event_t*);
    void cb_choice_update(kas_event_t*);
};

// The preset bit rates of the page, in item order (the custom item follows).
inline constexpr std::uint32_t kUartPresetRates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200};
