#pragma once
// Every setting cell of one decode bus, in creation order (common cells first, then the
// protocol cells protocol by protocol). The order fixes the EEPROM addresses of the ARINC 429
// and CAN XL cells, so a row is only ever appended at the end of its protocol's group.
//
// Row kinds (the list macro takes one macro per kind):
//   S(ctl, model, "name", type, min, max, default, storage, push)  scalar, clamped to [min, max]
//   B(ctl, model, "name", bytes, push)                             raw byte array, all zero at start
// ctl names the controller's accessors (get_<ctl>), model the model's (get_<model>): the cell
// name without "[%d]", and for the controller without the leading "decode_" of a protocol cell.
// storage: DCD_EE (EEPROM), DCD_FILE (per-cell file). push: the hardware command a controller
// set marks (DCD_PUSH_NONE, DCD_PUSH_TYPE = 31, DCD_PUSH_PARAM = 32).
//
// The Manchester field widths (sync, middle, title, ender, frame gap) stop at 31: the decoder
// takes them in half bits in six-bit fields, where 32 would go out as 0, "no field".
#include "data/sys_param/DataCellBase.h"
#include "data/sys_param/cell_enums.h"

#include <cfloat>
#include <cstdint>

constexpr int DCD_EE = CELL_STORE_EEPROM;
constexpr int DCD_FILE = CELL_STORE_FILE;
constexpr int DCD_VOL = CELL_STORE_VOLATILE;

constexpr int DCD_PUSH_NONE = 0;
constexpr int DCD_PUSH_TYPE = 31;
constexpr int DCD_PUSH_PARAM = 32;

using dcd_u8 = std::uint8_t;
using dcd_i16 = std::int16_t;
using dcd_u32 = std::uint32_t;

#define DECODE_BUS_CELLS(S, B)                                                                   \
    /* common */                                                                                 \
    S(decode_type, decode_type, "[%d]decode_type", eDecodeType, 0, 16, 0, DCD_FILE, DCD_PUSH_TYPE) \
    S(dis_format, dis_format, "[%d]dis_format", eDecodeDispFormat, 0, 3, 2, DCD_FILE, DCD_PUSH_NONE) \
    S(lable_switch, lable_switch, "[%d]lable_switch", eDecodeSwitch, 0, 1, 0, DCD_FILE, DCD_PUSH_NONE) \
    S(bus_line_pos, bus_pos, "[%d]bus_pos", dcd_i16, 0, 560, 0, DCD_FILE, DCD_PUSH_NONE)       \
    /* UART */                                                                                   \
    S(uart_polarity, decode_uart_polarity, "[%d]decode_uart_polarity", eDecodePolarity, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(uart_baudrate, decode_uart_baudrate, "[%d]decode_uart_baudrate", dcd_u32, 100, 29491200, 100, DCD_FILE, DCD_PUSH_PARAM) \
    S(uart_data_bit, decode_uart_data_bit, "[%d]decode_uart_data_bit", eUartDataBits, 0, 3, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(uart_stop_bit, decode_uart_stop_bit, "[%d]decode_uart_stop_bit", eUartStopBits, 0, 2, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(uart_parity, decode_uart_parity, "[%d]decode_uart_parity", eUartParity, 0, 2, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(uart_bit_order, uart_bit_order, "[%d]uart_bit_order", eDecodeBitOrder, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(uart_pkg_switch, decode_uart_pkg_switch, "[%d]decode_uart_pkg_switch", eDecodeSwitch, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(uart_pkg_space, decode_uart_pkg_space, "[%d]decode_uart_pkg_space", eUartPkgSpace, 0, 3, 0, DCD_FILE, DCD_PUSH_PARAM) \
    /* I2C */                                                                                    \
    S(i2c_direction, decode_i2c_direction, "[%d]decode_i2c_direction", eI2cOptDirection, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    /* SPI */                                                                                    \
    S(spi_clk_polarity, decode_spi_clk_polarity, "[%d]decode_spi_clk_polarity", eDecodePolarity, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(spi_mosi_polarity, decode_spi_mosi_polarity, "[%d]decode_spi_mosi_polarity", eDecodePolarity, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(spi_miso_polarity, decode_spi_miso_polarity, "[%d]decode_spi_miso_polarity", eDecodePolarity, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(spi_cs_polarity, decode_spi_cs_polarity, "[%d]decode_spi_cs_polarity", eDecodePolarity, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(spi_bit_order, decode_spi_bit_order, "[%d]decode_spi_bit_order", eDecodeBitOrder, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(spi_bit_width, decode_spi_bit_width, "[%d]decode_spi_bit_width", dcd_u8, 4, 32, 4, DCD_FILE, DCD_PUSH_PARAM) \
    S(spi_idle, decode_spi_idle, "[%d]decode_spi_idle", eDecodeIdleEn, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(spi_idle_time, decode_spi_idle_time, "[%d]decode_spi_idle_time", dcd_u32, 15, 156250000, 15, DCD_FILE, DCD_PUSH_NONE) \
    /* CAN */                                                                                    \
    S(can_signal_type, decode_can_signal_type, "[%d]decode_can_signal_type", eCanBusSignalType, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(can_bit_rate, decode_can_bit_rate, "[%d]decode_can_bit_rate", dcd_u32, 10000, 10000000, 10000, DCD_FILE, DCD_PUSH_PARAM) \
    /* CAN FD */                                                                                 \
    S(can_fd_signal_type, decode_can_fd_signal_type, "[%d]decode_can_fd_signal_type", eCanBusSignalType, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(can_fd_bit_rate, decode_can_fd_bit_rate, "[%d]decode_can_fd_bit_rate", dcd_u32, 10000, 10000000, 10000, DCD_FILE, DCD_PUSH_PARAM) \
    S(can_fd_fd_bit_rate, decode_can_fd_fd_bit_rate, "[%d]decode_can_fd_fd_bit_rate", dcd_u32, 1000, 10000000, 1000, DCD_FILE, DCD_PUSH_PARAM) \
    S(can_fd_sample, decode_can_fd_sample, "[%d]decode_can_fd_sample", dcd_u8, 30, 90, 30, DCD_FILE, DCD_PUSH_PARAM) \
    /* LIN */                                                                                    \
    S(lin_signal_type, decode_lin_signal_type, "[%d]decode_lin_signal_type", eDecodePolarity, 0, 1, 0, DCD_FILE, DCD_PUSH_NONE) \
    S(lin_version, decode_lin_version, "[%d]decode_lin_version", eLinBusVersion, 0, 2, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(lin_bit_rate, decode_lin_bit_rate, "[%d]decode_lin_bit_rate", dcd_u32, 1000, 10000000, 1000, DCD_FILE, DCD_PUSH_PARAM) \
    S(lin_id_parity, decode_lin_id_parity, "[%d]decode_lin_id_parity", eDecodeSwitch, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(lin_data_len_switch, decode_lin_data_len_switch, "[%d]decode_lin_data_len_switch", eDecodeSwitch, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(lin_data_len, decode_lin_data_len, "[%d]decode_lin_data_len", dcd_u8, 1, 8, 1, DCD_FILE, DCD_PUSH_PARAM) \
    /* FlexRay */                                                                                \
    S(flexray_polarity, decode_flexray_polarity, "[%d]decode_flexray_polarity", eDecodePolarity, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(flexray_ch_type, decode_flexray_ch_type, "[%d]decode_flexray_ch_type", eFlexrayChannel, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(flexray_bit_rate, decode_flexray_bit_rate, "[%d]decode_flexray_bit_rate", dcd_u32, 2500000, 10000000, 2500000, DCD_FILE, DCD_PUSH_PARAM) \
    /* I2S and TDM */                                                                            \
    S(i2s_format, decode_i2s_format, "[%d]decode_i2s_format", dcd_u8, 0, 3, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(i2s_bit_order, decode_i2s_bit_order, "[%d]decode_i2s_bit_order", dcd_u8, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(i2s_edge, decode_i2s_edge, "[%d]decode_i2s_edge", dcd_u8, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(i2s_ws_polarity, decode_i2s_ws_polarity, "[%d]decode_i2s_ws_polarity", dcd_u8, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(i2s_sync_polarity, decode_i2s_sync_polarity, "[%d]decode_i2s_sync_polarity", dcd_u8, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(i2s_data_polarity, decode_i2s_data_polarity, "[%d]decode_i2s_data_polarity", dcd_u8, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(i2s_bit_len, decode_i2s_bit_len, "[%d]decode_i2s_bit_len", dcd_u8, 4, 32, 4, DCD_FILE, DCD_PUSH_PARAM) \
    S(i2s_data_bit_per_ch, decode_i2s_data_bit_per_ch, "[%d]decode_i2s_data_bit_per_ch", dcd_u8, 4, 32, 4, DCD_FILE, DCD_PUSH_PARAM) \
    S(i2s_clk_bit_per_ch, decode_i2s_clk_bit_per_ch, "[%d]decode_i2s_clk_bit_per_ch", dcd_u8, 4, 32, 4, DCD_FILE, DCD_PUSH_PARAM) \
    S(i2s_ch_num_per_frame, decode_i2s_ch_num_per_frame, "[%d]decode_i2s_ch_num_per_frame", dcd_u8, 2, 64, 2, DCD_FILE, DCD_PUSH_PARAM) \
    S(i2s_bit_delay, decode_i2s_bit_delay, "[%d]decode_i2s_bit_delay", dcd_u8, 0, 31, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(i2s_type, decode_i2s_type, "[%d]decode_i2s_type", dcd_u8, 0, 2, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(i2s_tdm_type, decode_i2s_tdm_type, "[%d]decode_i2s_tdm_type", dcd_u8, 0, 3, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(i2s_ch, decode_i2s_ch, "[%d]decode_i2s_ch", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    B(i2s_data, decode_i2s_data, "[%d]decode_i2s_data", 5, DCD_PUSH_PARAM)                     \
    B(i2s_data_mask, decode_i2s_data_mask, "[%d]decode_i2s_data_mask", 5, DCD_PUSH_PARAM)      \
    S(i2s_data_kind, decode_i2s_data_kind, "[%d]decode_i2s_data_kind", dcd_u8, 0, 2, 0, DCD_FILE, DCD_PUSH_PARAM) \
    /* MIL-STD-1553 */                                                                           \
    S(mil1553_polarity, decode_mil1553_polarity, "[%d]decode_mil1553_polarity", dcd_u8, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_max_response_time, decode_mil1553_max_response_time, "[%d]decode_mil1553_max_response_time", double, 0.0, DBL_MAX, 0.0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_min_response_time, decode_mil1553_min_response_time, "[%d]decode_mil1553_min_response_time", double, 0.0, DBL_MAX, 0.0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_block_ctrl, decode_mil1553_block_ctrl, "[%d]decode_mil1553_block_ctrl", dcd_u8, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_type, decode_mil1553_type, "[%d]decode_mil1553_type", dcd_u8, 0, 6, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_condition1, decode_mil1553_condition1, "[%d]decode_mil1553_condition1", dcd_u8, 0, 8, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_rt_addr, decode_mil1553_rt_addr, "[%d]decode_mil1553_rt_addr", dcd_u8, 0, 31, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_tr_bit, decode_mil1553_tr_bit, "[%d]decode_mil1553_tr_bit", dcd_u8, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_bit_addr, decode_mil1553_bit_addr, "[%d]decode_mil1553_bit_addr", dcd_u8, 0, 31, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_bit_cnt, decode_mil1553_bit_cnt, "[%d]decode_mil1553_bit_cnt", dcd_u8, 0, 31, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_parity, decode_mil1553_parity, "[%d]decode_mil1553_parity", dcd_u8, 0, 2, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_msg_error, decode_mil1553_msg_error, "[%d]decode_mil1553_msg_error", dcd_u8, 0, 2, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_instr, decode_mil1553_instr, "[%d]decode_mil1553_instr", dcd_u8, 0, 2, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_service_req, decode_mil1553_service_req, "[%d]decode_mil1553_service_req", dcd_u8, 0, 3, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_bcr, decode_mil1553_bcr, "[%d]decode_mil1553_bcr", dcd_u8, 0, 2, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_busy, decode_mil1553_busy, "[%d]decode_mil1553_busy", dcd_u8, 0, 2, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_sub_system_flag, mil1553_sub_system_flag, "[%d]mil1553_sub_system_flag", dcd_u8, 0, 2, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_dbca, decode_mil1553_dbca, "[%d]decode_mil1553_dbca", dcd_u8, 0, 2, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_termial_flag, decode_mil1553_termial_flag, "[%d]decode_mil1553_termial_flag", dcd_u8, 0, 2, 0, DCD_FILE, DCD_PUSH_PARAM) \
    B(mil1553_data, decode_mil1553_data, "[%d]decode_mil1553_data", 2, DCD_PUSH_PARAM)         \
    B(mil1553_data_mask, decode_mil1553_data_mask, "[%d]decode_mil1553_data_mask", 2, DCD_PUSH_PARAM) \
    S(mil1553_condition2, decode_mil1553_condition2, "[%d]decode_mil1553_condition2", dcd_u8, 0, 3, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_max_time, decode_mil1553_max_time, "[%d]decode_mil1553_max_time", double, 0.0, DBL_MAX, 0.0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_min_time, decode_mil1553_min_time, "[%d]decode_mil1553_min_time", double, 0.0, DBL_MAX, 0.0, DCD_FILE, DCD_PUSH_PARAM) \
    S(mil1553_error_type, decode_mil1553_error_type, "[%d]decode_mil1553_error_type", dcd_u8, 0, 4, 0, DCD_FILE, DCD_PUSH_PARAM) \
    /* SENT */                                                                                   \
    S(sent_trg_select, decode_sent_trg_select, "[%d]decode_sent_trg_select", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_clk_period, decode_sent_clk_period, "[%d]decode_sent_clk_period", dcd_u32, 500, 300000, 500, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_allowance, decode_sent_allowance, "[%d]decode_sent_allowance", dcd_u8, 3, 30, 3, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_allowance_low, decode_sent_allowance_low, "[%d]decode_sent_allowance_low", dcd_u8, 3, 30, 3, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_half_byte_cnt, decode_sent_half_byte_cnt, "[%d]decode_sent_half_byte_cnt", dcd_u32, 1, 6, 1, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_idle_state, decode_sent_idle_state, "[%d]decode_sent_idle_state", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_crc_format, decode_sent_crc_format, "[%d]decode_sent_crc_format", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_stop_mode, decode_sent_stop_mode, "[%d]decode_sent_stop_mode", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_frame_type, decode_sent_frame_type, "[%d]decode_sent_frame_type", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_type, decode_sent_type, "[%d]decode_sent_type", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_byte_num, decode_sent_byte_num, "[%d]decode_sent_byte_num", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_state, decode_sent_state, "[%d]decode_sent_state", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_state_mask, decode_sent_state_mask, "[%d]decode_sent_state_mask", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_crc, decode_sent_crc, "[%d]decode_sent_crc", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_crc_mask, decode_sent_crc_mask, "[%d]decode_sent_crc_mask", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_data, decode_sent_data, "[%d]decode_sent_data", dcd_u32, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_data_mask, decode_sent_data_mask, "[%d]decode_sent_data_mask", dcd_u32, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_data_disp, decode_sent_data_disp, "[%d]decode_sent_data_disp", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_type_slow, decode_sent_type_slow, "[%d]decode_sent_type_slow", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_id_short, decode_sent_id_short, "[%d]decode_sent_id_short", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_id_short_mask, decode_sent_id_short_mask, "[%d]decode_sent_id_short_mask", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_data_short, decode_sent_data_short, "[%d]decode_sent_data_short", dcd_u32, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_data_short_mask, decode_sent_data_short_mask, "[%d]decode_sent_data_short_mask", dcd_u32, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_crc_short, decode_sent_crc_short, "[%d]decode_sent_crc_short", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_crc_short_mask, decode_sent_crc_short_mask, "[%d]decode_sent_crc_short_mask", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_id_long, decode_sent_id_long, "[%d]decode_sent_id_long", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_id_long_mask, decode_sent_id_long_mask, "[%d]decode_sent_id_long_mask", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_data_long, decode_sent_data_long, "[%d]decode_sent_data_long", dcd_u32, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_data_long_mask, decode_sent_data_long_mask, "[%d]decode_sent_data_long_mask", dcd_u32, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_crc_long, decode_sent_crc_long, "[%d]decode_sent_crc_long", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(sent_crc_long_mask, decode_sent_crc_long_mask, "[%d]decode_sent_crc_long_mask", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    /* Manchester */                                                                             \
    S(man_polarity, decode_man_polarity, "[%d]decode_man_polarity", dcd_u8, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_mode, decode_man_mode, "[%d]decode_man_mode", dcd_u8, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_baud_rate, decode_man_baud_rate, "[%d]decode_man_baud_rate", dcd_u32, 500, 10000000, 1200, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_bit_order, decode_man_bit_order, "[%d]decode_man_bit_order", dcd_u8, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_idle_bit, decode_man_idle_bit, "[%d]decode_man_idle_bit", dcd_u8, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_start_bit, decode_man_start_bit, "[%d]decode_man_start_bit", dcd_u8, 1, 32, 1, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_sync_field, decode_man_sync_field, "[%d]decode_man_sync_field", dcd_u8, 0, 31, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_mid_field_one, decode_man_mid_field_one, "[%d]decode_man_mid_field_one", dcd_u8, 0, 31, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_title_field, decode_man_title_field, "[%d]decode_man_title_field", dcd_u8, 0, 31, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_mid_field_two, decode_man_mid_field_two, "[%d]decode_man_mid_field_two", dcd_u8, 0, 31, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_data_len, decode_man_data_len, "[%d]decode_man_data_len", dcd_u8, 1, 255, 1, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_byte_len, decode_man_byte_len, "[%d]decode_man_byte_len", dcd_u8, 1, 32, 1, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_mid_field_three, decode_man_mid_field_three, "[%d]decode_man_mid_field_three", dcd_u8, 0, 31, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_ender_field, decode_man_ender_field, "[%d]decode_man_ender_field", dcd_u8, 0, 31, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_frame_space, decode_man_frame_space, "[%d]decode_man_frame_space", dcd_u8, 0, 31, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_condition, decode_man_condition, "[%d]decode_man_condition", dcd_u8, 0, 6, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_header, decode_man_header, "[%d]decode_man_header", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_data, decode_man_data, "[%d]decode_man_data", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(man_ender, decode_man_ender, "[%d]decode_man_ender", dcd_u8, 0, 255, 0, DCD_FILE, DCD_PUSH_PARAM) \
    /* ARINC 429 */                                                                              \
    S(arinc429_speed, decode_arinc429_speed, "[%d]decode_arinc429_speed", dcd_u32, 10000, 1000000, 100000, DCD_EE, DCD_PUSH_PARAM) \
    S(arinc429_speed_custom, decode_arinc429_speed_custom, "[%d]decode_arinc429_speed_custom", double, 0.0, 1000000000.0, 0.0, DCD_EE, DCD_PUSH_PARAM) \
    /* 1-Wire and I3C */                                                                         \
    S(wire_1_speed_mode, decode_wire_1_speed_mode, "[%d]decode_wire_1_speed_mode", dcd_u8, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM) \
    S(i3c_mode, i3c_mode, "[%d]i3c_mode", dcd_u8, 0, 1, 0, DCD_FILE, DCD_PUSH_PARAM)           \
    /* CAN XL */                                                                                 \
    S(can_xl_std_bit_rate, can_xl_std_bit_rate, "[%d]can_xl_std_bit_rate", dcd_u32, 10000, 10000000, 10000, DCD_EE, DCD_PUSH_PARAM) \
    S(can_xl_fd_bit_rate, can_xl_fd_bit_rate, "[%d]can_xl_fd_bit_rate", dcd_u32, 1000, 10000000, 1000, DCD_EE, DCD_PUSH_PARAM) \
    S(can_xl_bit_rate, can_xl_bit_rate, "[%d]can_xl_bit_rate", dcd_u32, 1000, 20000000, 1000, DCD_EE, DCD_PUSH_PARAM) \
    S(can_xl_signal_type, can_xl_signal_type, "[%d]can_xl_signal_type", dcd_u8, 0, 1, 0, DCD_EE, DCD_PUSH_PARAM) \
    S(can_xl_sample_pos, can_xl_sample_pos, "[%d]can_xl_sample_pos", dcd_u8, 30, 90, 30, DCD_EE, DCD_PUSH_PARAM)

// The cells that exist once, scalar part (id, "name", type, min, max, default, storage).
#define DECODE_GLOBAL_SCALARS(X)                                                                 \
    X(decode_bus_id, "decode_bus_id", dcd_u8, 0, 3, 0, DCD_FILE)                                 \
    X(active_bus_id, "active_bus_id", dcd_u8, 0, 4, 0, DCD_FILE)                                 \
    X(event_list_save_type, "event_list_save_type", dcd_u8, 0, 2, 0, DCD_FILE)                   \
    X(event_list_content_per_page, "event_list_content_per_page", dcd_u8, 0, 6, 0, DCD_FILE)     \
    X(bus_max_pos, "bus_max_pos", dcd_i16, 0, 560, 0, DCD_VOL)

// The scalar cells of each entry (bus 0..3 and the search engine's 4), around the line
// sources: (id, "name", type, min, max, default, storage).
#define DECODE_ENTRY_SCALARS(X)                                                                  \
    X(bus_switch, "[%d]bus_switch", eDecodeSwitch, 0, 1, 0, DCD_FILE)                            \
    X(decode_list, "[%d]decode_list", dcd_u8, 0, 255, 0, DCD_VOL)                                \
    X(event_list_switch, "[%d]event_list_switch", eDecodeSwitch, 0, 1, 0, DCD_FILE)
