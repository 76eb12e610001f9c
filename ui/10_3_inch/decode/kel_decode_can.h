#pragma once
// The CAN page of the DECODE window: source and threshold, signal type and the nominal bit
// rate (standard rates and a typed rate). Every control is bound to its cell of every bus and
// shows the edited bus's value.
#include "ui/10_3_inch/decode/kel_decode_page.h"

#include <cstdint>

class kel_buad_mul;
class kel_decode_level;
class kel_decode_source;
class kel_one_check_box;

class kel_decode_can : public kel_decode_page {
public:
    explicit kel_decode_can(kel_obj* parent);
    void refresh();
    void update_bit_rate();

    kel_decode_source* source = nullptr;
    kel_decode_level* level = nullptr;
    kel_one_check_box* signal_type = nullptr;
    kel_buad_mul* bit_rate = nullptr;

private:
    void cb_refresh(kas_event_t*) { refresh(); }
    void cb_signal_type(kas_event_t*);
    void cb_bit_rate_changed(kas_event_t*);
    void cb_bit_rate_changed_input(kas_event_t*);
};

// The standard nominal (arbitration) rates of the CAN pages, in item order; the custom item
// follows. 490800 stands where 460800 might be expected: it is the table the decoder pages use.
inline constexpr std::uint32_t kCanNominalRates[] = {10000,  19200,  20000,   33300,   38400,   50000,
                                                    57600,  62500,  83300,   100000,  115200,  125000,
                                                    230400, 250000, 490800,  500000,  800000,  921600,
                                                    1000000, 2000000, 3000000, 4000000, 5000000};
