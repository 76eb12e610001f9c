// The copy-from-trigger action of the decode settings: the edited bus takes the protocol
// trigger's sources, thresholds and settings.
#include "plugins/decode/DecodeControl.h"
#include "core/trigger/TriggerControl.h"
#include "core/hardware/hw_command_table.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace {

// A trigger value for a decode cell of type T: saturated into T's range (the cell then
// clamps it into its own), never wrapped.
template <typename T, typename V>
T fit(V v) {
    using U = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::common_type<T>>;
    using B = typename U::type;
    if constexpr (std::is_floating_point_v<B>) {
        return static_cast<T>(v);
    } else {
        const double d = static_cast<double>(v);
        const double lo = static_cast<double>(std::numeric_limits<B>::min());
        const double hi = static_cast<double>(std::numeric_limits<B>::max());
        return static_cast<T>(static_cast<B>(std::clamp(d, lo, hi)));
    }
}

} // namespace

TriggerControl* DecodeControl::trigger() const {
    return trigger_ ? trigger_ : get_trigger_controller();
}

void DecodeControl::copy_trigger_settings() {
    TriggerControl* tc = trigger();
    const int bus = get_decode_bus_id();
    const eDecodeType t = get_decode_type(bus);
    if (!tc || t > DECODE_TYPE_LAST)
        return;
    int rows = 1;
    switch (t) {
    case DECODE_TYPE_I2C:
    case DECODE_TYPE_I3C: rows = 2; break;
    case DECODE_TYPE_SPI: rows = 3; break;
    case DECODE_TYPE_I2S: rows = 4; break;
    default: break;
    }
    for (int r = 0; r < rows; ++r)
        set_decode_src(bus, r, tc->get_trigger_src(0, r), true);
    for (int r = 0; r < rows; ++r) {
        const int src = tc->get_trigger_src(0, r);
        if (src <= DECODE_SRC_LAST_ANALOG)
            set_bus_position(src, 0, tc->get_position0(0, r), true);
    }
    if (t == DECODE_TYPE_MIL1553 || t == DECODE_TYPE_ARINC429) {
        const int src = tc->get_trigger_src(0, 0);
        if (src <= DECODE_SRC_LAST_ANALOG)
            set_bus_position(src, 1, tc->get_position1(0, 0), true);
    }

#define COPY(ctl, trig) set_##ctl(bus, fit<decltype(get_##ctl(bus))>(tc->get_##trig()), true)
    switch (t) {
    case DECODE_TYPE_UART:
        COPY(uart_baudrate, uart_baud_rate);
        COPY(uart_data_bit, uart_data_wide);
        COPY(uart_stop_bit, uart_stop_bit);
        COPY(uart_parity, uart_parity);
        COPY(uart_polarity, uart_polarity);
        COPY(uart_bit_order, uart_bit_order);
        break;
    case DECODE_TYPE_I2C:
        COPY(i2c_direction, i2c_addr_wide);
        break;
    case DECODE_TYPE_SPI:
        COPY(spi_clk_polarity, spi_clk_polarity);
        COPY(spi_mosi_polarity, spi_mosi_polarity);
        COPY(spi_cs_polarity, spi_cs_polarity);
        COPY(spi_bit_order, spi_decode_bit_order);  // the first cell named spi_bit_order
        COPY(spi_bit_width, spi_bit_wide);
        COPY(spi_idle, spi_bit_order);  // the second one: the trigger's framing mode
        COPY(spi_idle_time, spi_idle_time);
        break;
    case DECODE_TYPE_CAN:
        COPY(can_signal_type, can_type);
        COPY(can_bit_rate, can_bit_rate);
        break;
    case DECODE_TYPE_CAN_FD:
        COPY(can_fd_signal_type, can_fd_type);
        COPY(can_fd_bit_rate, can_fd_bit_rate);
        COPY(can_fd_fd_bit_rate, can_fd_fd_bit_rate);
        COPY(can_fd_sample, can_fd_sample);
        break;
    case DECODE_TYPE_LIN:
        COPY(lin_signal_type, lin_polarity);
        COPY(lin_bit_rate, lin_bit_rate);
        COPY(lin_version, lin_version);
        COPY(lin_id_parity, lin_id_parity);
        COPY(lin_data_len_switch, lin_data_len_switch);
        COPY(lin_data_len, lin_data_len);
        break;
    case DECODE_TYPE_FLEXRAY:
        COPY(flexray_polarity, flexray_polarity);
        COPY(flexray_bit_rate, flexray_bit_rate);
        COPY(flexray_ch_type, flexray_ch_type);
        break;
    case DECODE_TYPE_I2S:
        COPY(i2s_format, i2s_format);
        COPY(i2s_bit_order, i2s_bit_order);
        COPY(i2s_edge, i2s_edge);
        COPY(i2s_ws_polarity, i2s_ws_polarity);
        COPY(i2s_sync_polarity, i2s_sync_polarity);
        COPY(i2s_data_polarity, i2s_data_polarity);
        COPY(i2s_bit_len, i2s_bit_len);
        COPY(i2s_data_bit_per_ch, i2s_data_bit_per_ch);
        COPY(i2s_clk_bit_per_ch, i2s_clk_bit_per_ch);
        COPY(i2s_ch_num_per_frame, i2s_ch_num_per_frame);
        COPY(i2s_bit_delay, i2s_bit_delay);
        COPY(i2s_type, i2s_type);
        COPY(i2s_tdm_type, i2s_tdm_type);
        COPY(i2s_ch, i2s_ch);
        break;
    case DECODE_TYPE_MIL1553:
        COPY(mil1553_polarity, mil1553_polarity);
        COPY(mil1553_block_ctrl, mil1553_block_ctrl);
        COPY(mil1553_type, mil1553_cmd_format);
        break;
    case DECODE_TYPE_MANCHESTER:
        COPY(man_polarity, man_polarity);
        COPY(man_mode, man_mode);
        COPY(man_baud_rate, trg_man_baud_rate);
        COPY(man_bit_order, man_bit_order);
        COPY(man_idle_bit, man_idle_bit);
        COPY(man_start_bit, man_start_bit);
        COPY(man_sync_field, man_sync_field);
        COPY(man_mid_field_one, man_mid_field_one);
        COPY(man_title_field, man_title_field);
        COPY(man_mid_field_two, man_mid_field_two);
        COPY(man_data_len, man_data_len);
        COPY(man_byte_len, man_byte_len);
        COPY(man_mid_field_three, man_mid_field_three);
        COPY(man_ender_field, man_ender_field);
        COPY(man_frame_space, man_frame_space);
        COPY(man_condition, man_condition);
        COPY(man_header, man_header);
        COPY(man_data, man_data);
        COPY(man_ender, man_ender);
        break;
    case DECODE_TYPE_SENT:
        COPY(sent_trg_select, sent_trg_select);
        COPY(sent_clk_period, sent_clk_period);
        COPY(sent_allowance, sent_allowance);
        COPY(sent_half_byte_cnt, sent_half_byte_cnt);
        COPY(sent_stop_mode, sent_stop_mode);
        COPY(sent_frame_type, sent_frame_type);
        break;
    case DECODE_TYPE_ARINC429:
        COPY(arinc429_speed, arinc429_speed);
        COPY(arinc429_speed_custom, arinc429_speed_custom);
        break;
    case DECODE_TYPE_1WIRE:
        COPY(wire_1_speed_mode, wire_1_speed_mode);
        break;
    case DECODE_TYPE_I3C:
        COPY(i3c_mode, i3c_modes);
        break;
    case DECODE_TYPE_CAN_XL:
        COPY(can_xl_std_bit_rate, can_xl_std_bit_rate);
        COPY(can_xl_fd_bit_rate, can_xl_fd_bit_rate);
        COPY(can_xl_bit_rate, can_xl_bit_rate);
        COPY(can_xl_signal_type, can_xl_signal_type);
        COPY(can_xl_sample_pos, can_xl_sample_pos);
        break;
    }
#undef COPY
    push(kHwCmdDecode);
}
