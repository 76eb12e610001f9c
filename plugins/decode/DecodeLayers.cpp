#include "plugins/decode/DecodeLayers.h"

#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeSystem.h"

bool decode_bus_timing_of(int bus, DecodeBusTiming* out) {
    DecodeControl* c = DecodeControl::instance();
    if (!c || !out || !DecodeModel::bus_ok(bus))
        return false;
    DecodeBusTiming t;
    t.type = c->get_decode_type(bus);
    switch (t.type) {
    case DECODE_TYPE_UART: t.baud_rate = c->get_uart_rate_value(bus); break;
    case DECODE_TYPE_MANCHESTER: t.baud_rate = c->get_man_baud_rate(bus); break;
    case DECODE_TYPE_CAN: t.bit_rate = c->get_can_bit_rate(bus); break;
    case DECODE_TYPE_LIN: t.bit_rate = c->get_lin_rate_value(bus); break;
    case DECODE_TYPE_FLEXRAY: t.bit_rate = c->get_flexray_rate_value(bus); break;
    case DECODE_TYPE_ARINC429: t.bit_rate = c->get_arinc429_rate_value(bus); break;
    case DECODE_TYPE_SPI: t.spi_idle_time = c->get_spi_idle_time(bus); break;
    case DECODE_TYPE_CAN_FD:
        t.arb_rate = c->get_can_fd_rate_value(bus);
        t.data_rate = c->get_can_fd_fd_rate_value(bus);
        t.sample_point_pct = c->get_can_fd_sample(bus);
        break;
    case DECODE_TYPE_CAN_XL:
        t.arb_rate = c->get_can_xl_std_bit_rate(bus);
        t.data_rate = c->get_can_xl_fd_bit_rate(bus);
        t.xl_rate = c->get_can_xl_bit_rate(bus);
        t.sample_point_pct = c->get_can_xl_sample_pos(bus);
        break;
    case DECODE_TYPE_SENT: t.sent_clock_period = c->get_sent_clk_period(bus); break;
    default: break;
    }
    *out = t;
    return true;
}

void decode_update_level_by_scale(int ch) {
    if (DecodeControl* c = DecodeControl::instance())
        c->update_level_by_scale(ch);
}

void decode_read_all_buses() {
    if (DecodeSystem* s = get_decode_system())
        s->read_all_buses();
}
