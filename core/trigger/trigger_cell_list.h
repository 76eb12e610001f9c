#pragma once
// Every cell of the shared trigger set, in creation order. The order fixes the EEPROM
// addresses of the EEPROM cells, so a cell is only ever appended at the end of its group's
// place, never moved.
//
// Row kinds (each row is a macro call; the list macro takes one macro per kind):
//   S(id, "name", type, min, max, default, storage, push)   scalar, clamped to [min, max]
//   P(id, "name", storage, push)                              time-width pair, two u64 counts
//   B(id, "name", bytes, storage, push)                       raw byte array, all zero at start
//   C(id, "name", storage, push)                              twenty pattern symbols 0..4
//   L(id, "name", storage)                                    the source list (23 entries)
// storage: TRIG_EE (EEPROM), TRIG_FILE (per-cell file), TRIG_VOL (not kept).
// push: the hardware commands the plain setter marks (see trigger_push.h).
//
// Two rows repeat the name of the row before them (the SPI frame mode after the SPI bit
// order, the SPI data mask after the SPI data pattern); a lookup by name finds the first.
#include "data/sys_param/DataCellBase.h"

#include <cfloat>
#include <cstdint>

constexpr int TRIG_EE = CELL_STORE_EEPROM;
constexpr int TRIG_FILE = CELL_STORE_FILE;
constexpr int TRIG_VOL = CELL_STORE_VOLATILE;

using trig_u8 = std::uint8_t;
using trig_i16 = std::int16_t;
using trig_u16 = std::uint16_t;
using trig_u32 = std::uint32_t;
using trig_u64 = std::uint64_t;

#define TRIG_SHARED_CELLS(S, P, B, C, L)                                                       \
    /* slope */                                                                                \
    S(slope_condition, "slope_condition", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                  \
    P(slope_time_width, "slope_time_width", TRIG_FILE, PUSH_11)                                \
    S(slope_polarity, "slope_polarity", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                    \
    /* runt */                                                                                 \
    S(runt_condition, "runt_condition", trig_u8, 0, 3, 0, TRIG_EE, PUSH_11)                    \
    P(runt_time_width, "runt_time_width", TRIG_FILE, PUSH_11)                                  \
    S(runt_polarity, "runt_polarity", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                      \
    /* window */                                                                               \
    S(window_position, "window_position", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                  \
    S(window_time, "window_time", trig_u64, 1, 1562500000, 1, TRIG_EE, PUSH_11)                \
    S(window_polarity, "window_polarity", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                  \
    /* delay */                                                                                \
    S(delay_condition, "delay_condition", trig_u8, 0, 3, 0, TRIG_EE, PUSH_11)                  \
    P(delay_time_width, "delay_time_width", TRIG_FILE, PUSH_11)                                \
    S(delay_polarity, "delay_polarity", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                    \
    S(delay_polarity_1, "delay_polarity_1", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                \
    /* timeout */                                                                              \
    S(timeout_time, "timeout_time", trig_u64, 1, 1562500000, 1, TRIG_EE, PUSH_11)              \
    S(timeout_polarity, "timeout_polarity", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                \
    /* duration */                                                                             \
    P(duration_time_width, "duration_time_width", TRIG_FILE, PUSH_11)                          \
    S(duration_condition, "duration_condition", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)            \
    /* setup/hold */                                                                           \
    S(setuphold_condition, "setuphold_condition", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)          \
    S(setuphold_polarity, "setuphold_polarity", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)            \
    S(setuphold_polarity_1, "setuphold_polarity_1", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)        \
    S(setuphold_time, "setuphold_time", trig_u64, 1, 1562500000, 1, TRIG_EE, PUSH_11)          \
    /* Nth edge */                                                                             \
    S(nth_polarity, "nth_polarity", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                        \
    S(nth_time, "nth_time", trig_u64, 1, 1562500000, 1, TRIG_EE, PUSH_11)                      \
    S(nth_edge_num, "nth_edge_num", trig_u32, 1, 65535, 1, TRIG_EE, PUSH_11)                   \
    /* extremum */                                                                             \
    S(extremum_polarity, "extremum_polarity", trig_u8, 0, 1, 0, TRIG_FILE, PUSH_11)            \
    S(extremum_timeout, "extremum_timeout", double, 0.0, 1e10, 0.0, TRIG_FILE, PUSH_11)        \
    S(extremum_filter_en, "extremum_filter_en", trig_u8, 0, 1, 0, TRIG_FILE, PUSH_11)          \
    S(extremum_filter_level, "extremum_filter_level", trig_u8, 0, 250, 0, TRIG_FILE, PUSH_11)  \
    S(extremum_threshold, "extremum_threshold", float, 0.0f, 8.0f, 8.0f, TRIG_FILE, PUSH_11)   \
    /* common to all types */                                                                  \
    L(trig_src_list, "trig_src_list", TRIG_FILE)                                               \
    S(level_link, "level_link", trig_u8, 0, 1, 0, TRIG_EE, PUSH_NONE)                          \
    S(slew_rate, "slew_rate", double, 0.0, 1e8, 0.0, TRIG_VOL, PUSH_NONE)                      \
    /* video */                                                                                \
    S(video_std, "video_std", trig_u8, 0, 15, 0, TRIG_EE, PUSH_11)                             \
    S(video_sync, "video_sync", trig_u8, 0, 4, 0, TRIG_EE, PUSH_11)                            \
    S(video_line, "video_line", trig_i16, 1, 1125, 1, TRIG_EE, PUSH_11)                        \
    /* pattern and duration symbols */                                                         \
    C(digital_code, "digital_code", TRIG_FILE, PUSH_8_11)                                      \
    C(duration_digital_code, "duration_digital_code", TRIG_FILE, PUSH_8_11)                    \
    /* UART */                                                                                 \
    S(uart_condition, "uart_condition", trig_u8, 0, 3, 0, TRIG_EE, PUSH_11)                    \
    S(uart_data, "uart_data", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                            \
    S(uart_mask, "uart_mask", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                            \
    S(uart_baud_rate, "uart_baud_rate", trig_u32, 100, 29491200, 100, TRIG_EE, PUSH_11)        \
    S(uart_polarity, "uart_polarity", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                      \
    S(uart_stop_bit, "uart_stop_bit", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                      \
    S(uart_parity, "uart_parity", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                          \
    S(uart_data_wide, "uart_data_wide", trig_u8, 0, 3, 0, TRIG_EE, PUSH_11)                    \
    S(uart_bit_order, "uart_bit_order", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                    \
    /* I2C */                                                                                  \
    S(i2c_condition, "i2c_condition", trig_u8, 0, 6, 0, TRIG_EE, PUSH_11)                      \
    S(i2c_direction, "i2c_direction", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                      \
    S(i2c_data_wide, "i2c_data_wide", trig_u8, 0, 4, 0, TRIG_EE, PUSH_11)                      \
    B(i2c_data, "i2c_data", 5, TRIG_FILE, PUSH_11)                                             \
    B(i2c_data_mask, "i2c_data_mask", 5, TRIG_FILE, PUSH_11)                                   \
    S(i2c_addr_wide, "i2c_addr_wide", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                      \
    B(i2c_addr, "i2c_addr", 2, TRIG_FILE, PUSH_11)                                             \
    B(i2c_addr_mask, "i2c_addr_mask", 2, TRIG_FILE, PUSH_11)                                   \
    /* SPI */                                                                                  \
    S(spi_condition, "spi_condition", trig_u8, 0, 6, 0, TRIG_EE, PUSH_11)                      \
    S(spi_bit_wide, "spi_bit_wide", trig_u8, 4, 32, 4, TRIG_EE, PUSH_11)                       \
    S(spi_decode_bit_order, "spi_bit_order", trig_u8, 0, 1, 1, TRIG_EE, PUSH_11)               \
    S(spi_bit_order, "spi_bit_order", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                      \
    S(spi_clk_polarity, "spi_clk_polarity", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                \
    S(spi_mosi_polarity, "spi_mosi_polarity", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)              \
    S(spi_cs_polarity, "spi_cs_polarity", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                  \
    S(spi_idle_time, "spi_idle_time", trig_u64, 15, 156250000, 15, TRIG_EE, PUSH_11)           \
    S(spi_frame_len, "spi_frame_len", trig_u8, 1, 32, 1, TRIG_EE, PUSH_11)                     \
    B(spi_mosi_data, "spi_mosi_data", 16, TRIG_FILE, PUSH_11)                                  \
    B(spi_mosi_data_mask, "spi_mosi_data", 16, TRIG_FILE, PUSH_11)                             \
    /* CAN */                                                                                  \
    S(can_condition, "can_condition", trig_u8, 0, 12, 0, TRIG_EE, PUSH_11)                     \
    S(can_type, "can_type", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                                \
    S(can_bit_rate, "can_bit_rate", trig_u32, 10000, 10000000, 10000, TRIG_EE, PUSH_11)        \
    S(can_id_type, "can_id_type", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                          \
    B(can_id, "can_id", 4, TRIG_FILE, PUSH_11)                                                 \
    B(can_id_mask, "can_id_mask", 4, TRIG_FILE, PUSH_11)                                       \
    S(can_direction, "can_direction", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                      \
    S(can_byte_len, "can_byte_len", trig_u8, 0, 7, 0, TRIG_EE, PUSH_11)                        \
    B(can_data, "can_data", 8, TRIG_FILE, PUSH_11)                                             \
    B(can_data_mask, "can_data_mask", 8, TRIG_FILE, PUSH_11)                                   \
    /* CAN FD */                                                                               \
    S(can_fd_condition, "can_fd_condition", trig_u8, 0, 12, 0, TRIG_EE, PUSH_11)               \
    S(can_fd_sample, "can_fd_sample", trig_u8, 30, 90, 30, TRIG_EE, PUSH_11)                   \
    S(can_fd_type, "can_fd_type", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                          \
    S(can_fd_bit_rate, "can_fd_bit_rate", trig_u32, 10000, 10000000, 10000, TRIG_EE, PUSH_11)  \
    S(can_fd_fd_bit_rate, "can_fd_fd_bit_rate", trig_u32, 1000, 10000000, 1000, TRIG_EE,       \
      PUSH_11)                                                                                 \
    S(can_fd_id_type, "can_fd_id_type", trig_u8, 0, 3, 0, TRIG_EE, PUSH_11)                    \
    B(can_fd_id, "can_fd_id", 4, TRIG_FILE, PUSH_11)                                           \
    B(can_fd_id_mask, "can_fd_id_mask", 4, TRIG_FILE, PUSH_11)                                 \
    S(can_fd_byte_len, "can_fd_byte_len", trig_u8, 1, 16, 1, TRIG_EE, PUSH_11)                 \
    B(can_fd_data, "can_fd_data", 16, TRIG_FILE, PUSH_11)                                      \
    B(can_fd_data_mask, "can_fd_data_mask", 16, TRIG_FILE, PUSH_11)                            \
    S(can_fd_offset, "can_fd_offset", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                      \
    S(can_fd_byte_offset, "can_fd_byte_offset", trig_u8, 0, 63, 0, TRIG_EE, PUSH_11)           \
    /* LIN */                                                                                  \
    S(lin_condition, "lin_condition", trig_u8, 0, 10, 0, TRIG_EE, PUSH_11)                     \
    S(lin_bit_rate, "lin_bit_rate", trig_u32, 1000, 10000000, 1000, TRIG_EE, PUSH_11)          \
    S(lin_id, "lin_id", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                                  \
    S(lin_id_mask, "lin_id_mask", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                        \
    B(lin_data, "lin_data", 8, TRIG_FILE, PUSH_11)                                             \
    B(lin_data_mask, "lin_data_mask", 8, TRIG_FILE, PUSH_11)                                   \
    S(lin_polarity, "lin_polarity", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                        \
    S(lin_version, "lin_version", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                          \
    S(lin_data_len_switch, "lin_data_len_switch", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)          \
    S(lin_data_len, "lin_data_len", trig_u8, 1, 8, 1, TRIG_EE, PUSH_11)                        \
    S(lin_byte_len, "lin_byte_len", trig_u8, 0, 8, 0, TRIG_EE, PUSH_11)                        \
    S(lin_error_type, "lin_error_type", trig_u8, 0, 3, 0, TRIG_EE, PUSH_11)                    \
    S(lin_id_parity, "lin_id_parity", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                      \
    /* FlexRay */                                                                              \
    S(flexray_condition, "flexray_condition", trig_u8, 0, 10, 0, TRIG_EE, PUSH_11)             \
    S(flexray_polarity, "flexray_polarity", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)               \
    S(flexray_ch_type, "flexray_ch_type", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                 \
    S(flexray_bit_rate, "flexray_bit_rate", trig_u32, 2500000, 10000000, 2500000, TRIG_EE,     \
      PUSH_11)                                                                                 \
    S(flexray_indicator_bit, "flexray_indicator_bit", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)    \
    S(flexray_indicator_bit_mask, "flexray_indicator_bit_mask", trig_u8, 0, 255, 0, TRIG_EE,   \
      PUSH_11)                                                                                 \
    B(flexray_id, "flexray_id", 2, TRIG_FILE, PUSH_11)                                         \
    B(flexray_id_mask, "flexray_id_mask", 2, TRIG_FILE, PUSH_11)                               \
    S(flexray_cycle_num, "flexray_cycle_num", trig_u8, 0, 63, 0, TRIG_EE, PUSH_11)             \
    S(flexray_cycle_num_mask, "flexray_cycle_num_mask", trig_u8, 0, 63, 0, TRIG_EE, PUSH_11)   \
    S(flexray_indicator_list, "flexray_indicator_list", trig_u8, 0, 4, 0, TRIG_EE, PUSH_11)    \
    S(flexray_static_load_len, "flexray_static_load_len", trig_u8, 0, 127, 0, TRIG_EE,         \
      PUSH_11)                                                                                 \
    S(flexray_static_load_len_mask, "flexray_static_load_len_mask", trig_u8, 0, 127, 0,        \
      TRIG_EE, PUSH_11)                                                                        \
    B(flexray_head_crc, "flexray_head_crc", 2, TRIG_FILE, PUSH_11)                             \
    B(flexray_head_crc_mask, "flexray_head_crc_mask", 2, TRIG_FILE, PUSH_11)                   \
    S(flexray_byte_len, "flexray_byte_len", trig_u8, 1, 16, 1, TRIG_EE, PUSH_11)               \
    B(flexray_data, "flexray_data", 16, TRIG_FILE, PUSH_11)                                    \
    B(flexray_data_mask, "flexray_data_mask", 16, TRIG_FILE, PUSH_11)                          \
    S(flexray_offset, "flexray_offset", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                    \
    S(flexray_byte_offset, "flexray_byte_offset", trig_u8, 0, 253, 0, TRIG_EE, PUSH_11)        \
    S(flexray_frame_type, "flexray_frame_type", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)            \
    S(flexray_frame_id, "flexray_frame_id", trig_u8, 0, 5, 0, TRIG_EE, PUSH_11)                \
    /* I2S */                                                                                  \
    S(i2s_format, "i2s_format", trig_u8, 0, 3, 0, TRIG_EE, PUSH_39_7)                          \
    S(i2s_bit_order, "i2s_bit_order", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                      \
    S(i2s_edge, "i2s_edge", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                                \
    S(i2s_ws_polarity, "i2s_ws_polarity", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                  \
    S(i2s_sync_polarity, "i2s_sync_polarity", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)              \
    S(i2s_data_polarity, "i2s_data_polarity", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)              \
    S(i2s_bit_len, "i2s_bit_len", trig_u8, 4, 32, 4, TRIG_EE, PUSH_11)                         \
    S(i2s_data_bit_per_ch, "i2s_data_bit_per_ch", trig_u8, 4, 32, 4, TRIG_EE, PUSH_11)         \
    S(i2s_clk_bit_per_ch, "i2s_clk_bit_per_ch", trig_u8, 4, 32, 4, TRIG_EE, PUSH_11)           \
    S(i2s_ch_num_per_frame, "i2s_ch_num_per_frame", trig_u8, 2, 64, 2, TRIG_EE, PUSH_11)       \
    S(i2s_bit_delay, "i2s_bit_delay", trig_u8, 0, 31, 0, TRIG_EE, PUSH_11)                     \
    S(i2s_type, "i2s_type", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                                \
    S(i2s_tdm_type, "i2s_tdm_type", trig_u8, 0, 3, 0, TRIG_EE, PUSH_11)                        \
    S(i2s_ch, "i2s_ch", trig_u8, 0, 63, 0, TRIG_EE, PUSH_11)                                   \
    B(i2s_data, "i2s_data", 4, TRIG_FILE, PUSH_11)                                             \
    B(i2s_data_mask, "i2s_data_mask", 4, TRIG_FILE, PUSH_11)                                   \
    S(i2s_data_kind, "i2s_data_kind", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                      \
    /* MIL-STD-1553B */                                                                        \
    S(mil1553_polarity, "mil1553_polarity", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                \
    S(mil1553_max_response_time, "mil1553_max_response_time", double, 0.0, DBL_MAX, 0.0,      \
      TRIG_EE, PUSH_11)                                                                        \
    S(mil1553_min_response_time, "mil1553_min_response_time", double, 0.0, DBL_MAX, 0.0,      \
      TRIG_EE, PUSH_11)                                                                        \
    S(mil1553_block_ctrl, "mil1553_block_ctrl", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)            \
    S(mil1553_cmd_format, "mil1553_cmd_format", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)            \
    S(mil1553_type, "mil1553_type", trig_u8, 0, 6, 0, TRIG_EE, PUSH_11)                        \
    S(mil1553_condition1, "mil1553_condition1", trig_u8, 0, 8, 0, TRIG_EE, PUSH_11)            \
    S(mil1553_rt_addr, "mil1553_rt_addr", trig_u8, 0, 31, 0, TRIG_EE, PUSH_11)                 \
    S(mil1553_rt_addr_mask, "mil1553_rt_addr_mask", trig_u8, 0, 31, 0, TRIG_EE, PUSH_11)       \
    S(mil1553_tr_bit, "mil1553_tr_bit", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                    \
    S(mil1553_bit_addr, "mil1553_bit_addr", trig_u8, 0, 31, 0, TRIG_EE, PUSH_11)               \
    S(mil1553_bit_addr_mask, "mil1553_bit_addr_mask", trig_u8, 0, 31, 0, TRIG_EE, PUSH_11)     \
    S(mil1553_bit_cnt, "mil1553_bit_cnt", trig_u8, 0, 31, 0, TRIG_EE, PUSH_11)                 \
    S(mil1553_bit_cnt_mask, "mil1553_bit_cnt_mask", trig_u8, 0, 31, 0, TRIG_EE, PUSH_11)       \
    S(mil1553_parity, "mil1553_parity", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                    \
    S(mil1553_parity_mask, "mil1553_parity_mask", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)          \
    S(mil1553_msg_error, "mil1553_msg_error", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)              \
    S(mil1553_instr, "mil1553_instr", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                      \
    S(mil1553_service_req, "mil1553_service_req", trig_u8, 0, 3, 0, TRIG_EE, PUSH_11)          \
    S(mil1553_bcr, "mil1553_bcr", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                          \
    S(mil1553_busy, "mil1553_busy", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                        \
    S(mil1553_sub_system_flag, "mil1553_sub_system_flag", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)  \
    S(mil1553_dbca, "mil1553_dbca", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)                        \
    S(mil1553_termial_flag, "mil1553_termial_flag", trig_u8, 0, 2, 0, TRIG_EE, PUSH_11)        \
    B(mil1553_data, "mil1553_data", 2, TRIG_FILE, PUSH_11)                                     \
    B(mil1553_data_mask, "mil1553_data_mask", 2, TRIG_FILE, PUSH_11)                           \
    S(mil1553_condition2, "mil1553_condition2", trig_u8, 0, 3, 0, TRIG_EE, PUSH_11)            \
    S(mil1553_max_time, "mil1553_max_time", double, 0.0, DBL_MAX, 0.0, TRIG_EE, PUSH_11)       \
    S(mil1553_min_time, "mil1553_min_time", double, 0.0, DBL_MAX, 0.0, TRIG_EE, PUSH_11)       \
    S(mil1553_error_type, "mil1553_error_type", trig_u8, 0, 4, 0, TRIG_EE, PUSH_11)            \
    /* SENT */                                                                                 \
    S(sent_trg_select, "sent_trg_select", trig_u8, 0, 255, 0, TRIG_EE, PUSH_39)                \
    S(sent_clk_period, "sent_clk_period", trig_u32, 500, 300000, 500, TRIG_EE, PUSH_11)        \
    S(sent_allowance, "sent_allowance", trig_u8, 3, 30, 3, TRIG_EE, PUSH_11)                   \
    S(sent_allowance_low, "sent_allowance_low", trig_u8, 3, 30, 3, TRIG_EE, PUSH_11)           \
    S(sent_half_byte_cnt, "sent_half_byte_cnt", trig_u8, 1, 6, 1, TRIG_EE, PUSH_11)            \
    S(sent_idle_state, "sent_idle_state", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                \
    S(sent_crc_format, "sent_crc_format", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                \
    S(sent_stop_mode, "sent_stop_mode", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                    \
    S(sent_frame_type, "sent_frame_type", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                  \
    S(sent_type, "sent_type", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                            \
    S(sent_byte_num, "sent_byte_num", trig_u8, 1, 6, 1, TRIG_EE, PUSH_11)                      \
    S(sent_state, "sent_state", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                          \
    S(sent_state_mask, "sent_state_mask", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                \
    S(sent_crc, "sent_crc", trig_u8, 0, 15, 0, TRIG_EE, PUSH_11)                               \
    S(sent_crc_mask, "sent_crc_mask", trig_u8, 0, 15, 0, TRIG_EE, PUSH_11)                     \
    S(sent_data, "sent_data", trig_u32, 0, 0xFFFFFF, 0, TRIG_EE, PUSH_11)                      \
    S(sent_data_mask, "sent_data_mask", trig_u32, 0, 0xFFFFFF, 0, TRIG_EE, PUSH_11)            \
    S(sent_data_disp, "sent_data_disp", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                  \
    S(sent_type_slow, "sent_type_slow", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                  \
    S(sent_id_short, "sent_id_short", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                    \
    S(sent_id_short_mask, "sent_id_short_mask", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)          \
    S(sent_data_short, "sent_data_short", trig_u32, 0, 255, 0, TRIG_EE, PUSH_11)               \
    S(sent_data_short_mask, "sent_data_short_mask", trig_u32, 0, 255, 0, TRIG_EE, PUSH_11)     \
    S(sent_crc_short, "sent_crc_short", trig_u8, 0, 15, 0, TRIG_EE, PUSH_11)                   \
    S(sent_crc_short_mask, "sent_crc_short_mask", trig_u8, 0, 15, 0, TRIG_EE, PUSH_11)         \
    S(sent_id_long, "sent_id_long", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                      \
    S(sent_id_long_mask, "sent_id_long_mask", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)            \
    S(sent_data_long, "sent_data_long", trig_u32, 0, 0xFFFF, 0, TRIG_EE, PUSH_11)              \
    S(sent_data_long_mask, "sent_data_long_mask", trig_u32, 0, 0xFFFF, 0, TRIG_EE, PUSH_11)    \
    S(sent_crc_long, "sent_crc_long", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                    \
    S(sent_crc_long_mask, "sent_crc_long_mask", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)          \
    /* Manchester */                                                                           \
    S(man_polarity, "man_polarity", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                        \
    S(man_mode, "man_mode", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                                \
    S(trg_man_baud_rate, "trg_man_baud_rate", trig_u32, 500, 10000000, 1200, TRIG_EE, PUSH_11) \
    S(man_bit_order, "man_bit_order", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                      \
    S(man_idle_bit, "man_idle_bit", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                        \
    S(man_start_bit, "man_start_bit", trig_u8, 1, 32, 1, TRIG_EE, PUSH_11)                     \
    S(man_sync_field, "man_sync_field", trig_u8, 0, 32, 0, TRIG_EE, PUSH_11)                   \
    S(man_mid_field_one, "man_mid_field_one", trig_u8, 0, 32, 0, TRIG_EE, PUSH_11)             \
    S(man_title_field, "man_title_field", trig_u8, 0, 32, 0, TRIG_EE, PUSH_11)                 \
    S(man_mid_field_two, "man_mid_field_two", trig_u8, 0, 32, 0, TRIG_EE, PUSH_11)             \
    S(man_data_len, "man_data_len", trig_u8, 1, 255, 1, TRIG_EE, PUSH_11)                      \
    S(man_byte_len, "man_byte_len", trig_u8, 1, 32, 1, TRIG_EE, PUSH_11)                       \
    S(man_mid_field_three, "man_mid_field_three", trig_u8, 0, 32, 0, TRIG_EE, PUSH_11)         \
    S(man_ender_field, "man_ender_field", trig_u8, 0, 32, 0, TRIG_EE, PUSH_11)                 \
    S(man_frame_space, "man_frame_space", trig_u8, 0, 32, 0, TRIG_EE, PUSH_11)                 \
    S(man_condition, "man_condition", trig_u8, 0, 6, 0, TRIG_EE, PUSH_11)                      \
    S(man_header, "man_header", trig_u32, 0, 0xFFFFFFFFu, 0, TRIG_EE, PUSH_11)                 \
    S(man_data, "man_data", trig_u32, 0, 0xFFFFFFFFu, 0, TRIG_EE, PUSH_11)                     \
    S(man_ender, "man_ender", trig_u32, 0, 0xFFFFFFFFu, 0, TRIG_EE, PUSH_11)                   \
    S(man_header_mask, "man_header_mask", trig_u32, 0, 0xFFFFFFFFu, 0, TRIG_EE, PUSH_11)       \
    S(man_data_mask, "man_data_mask", trig_u32, 0, 0xFFFFFFFFu, 0, TRIG_EE, PUSH_11)           \
    S(man_ender_mask, "man_ender_mask", trig_u32, 0, 0xFFFFFFFFu, 0, TRIG_EE, PUSH_11)         \
    S(man_bit, "man_bit", trig_u8, 1, 32, 1, TRIG_EE, PUSH_11)                                 \
    /* ARINC 429 */                                                                            \
    S(arinc429_signal_type, "arinc429_signal_type", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)      \
    S(arinc429_speed, "arinc429_speed", trig_u32, 10000, 1000000, 100000, TRIG_EE, PUSH_11)    \
    S(arinc429_speed_custom, "arinc429_speed_custom", double, 0.0, 1e9, 0.0, TRIG_EE,          \
      PUSH_NONE)                                                                               \
    S(arinc429_word_type, "arinc429_word_type", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)          \
    S(arinc429_reset_count, "arinc429_reset_count", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)      \
    S(arinc429_type, "arinc429_type", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                    \
    S(arinc429_label, "arinc429_label", trig_u32, 0, 255, 0, TRIG_EE, PUSH_11)                 \
    S(arinc429_label_mask, "arinc429_label_mask", trig_u32, 0, 255, 0, TRIG_EE, PUSH_11)       \
    S(arinc429_data, "arinc429_data", trig_u32, 0, 0xFFFFF, 0, TRIG_EE, PUSH_11)               \
    S(arinc429_data_mask, "arinc429_data_mask", trig_u32, 0, 0xFFFFF, 0, TRIG_EE, PUSH_11)     \
    S(arinc429_label_max, "arinc429_label_max", trig_u32, 0, 255, 0, TRIG_EE, PUSH_11)         \
    S(arinc429_label_max_mask, "arinc429_label_max_mask", trig_u32, 0, 255, 0, TRIG_EE,        \
      PUSH_11)                                                                                 \
    S(arinc429_label_min, "arinc429_label_min", trig_u32, 0, 255, 0, TRIG_EE, PUSH_11)         \
    S(arinc429_label_min_mask, "arinc429_label_min_mask", trig_u32, 0, 255, 0, TRIG_EE,        \
      PUSH_11)                                                                                 \
    S(arinc429_ssm, "arinc429_ssm", trig_u8, 0, 3, 0, TRIG_EE, PUSH_11)                        \
    S(arinc429_ssm_mask, "arinc429_ssm_mask", trig_u8, 0, 3, 0, TRIG_EE, PUSH_11)              \
    S(arinc429_sdi, "arinc429_sdi", trig_u8, 0, 3, 0, TRIG_EE, PUSH_11)                        \
    S(arinc429_sdi_mask, "arinc429_sdi_mask", trig_u8, 0, 3, 0, TRIG_EE, PUSH_11)              \
    /* 1-Wire */                                                                               \
    S(wire_1_speed_mode, "wire_1_speed_mode", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)              \
    S(wire_1_trigger_methods, "wire_1_trigger_methods", trig_u8, 0, 5, 0, TRIG_EE, PUSH_11)    \
    S(wire_1_trigger_cmd, "wire_1_trigger_cmd", trig_u8, 0, 4, 0, TRIG_EE, PUSH_11)            \
    S(wire_1_dev_cmd, "wire_1_dev_cmd", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                  \
    S(wire_1_dev_cmd_mask, "wire_1_dev_cmd_mask", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)        \
    B(wire_1_id, "wire_1_id", 8, TRIG_FILE, PUSH_11)                                           \
    B(wire_1_id_mask, "wire_1_id_mask", 8, TRIG_FILE, PUSH_11)                                 \
    S(wire_1_data, "wire_1_data", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                        \
    S(wire_1_data_mask, "wire_1_data_mask", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)              \
    S(wire_1_cmd_1, "wire_1_cmd_1", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                      \
    S(wire_1_cmd_2, "wire_1_cmd_2", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                      \
    S(wire_1_gap, "wire_1_gap", trig_u8, 0, 255, 0, TRIG_EE, PUSH_11)                          \
    /* CAN XL */                                                                               \
    S(can_xl_std_bit_rate, "can_xl_std_bit_rate", trig_u32, 10000, 10000000, 10000, TRIG_EE,   \
      PUSH_11)                                                                                 \
    S(can_xl_fd_bit_rate, "can_xl_fd_bit_rate", trig_u32, 1000, 10000000, 1000, TRIG_EE,       \
      PUSH_11)                                                                                 \
    S(can_xl_bit_rate, "can_xl_bit_rate", trig_u32, 1000, 10000000, 1000, TRIG_EE, PUSH_11)    \
    S(can_xl_signal_type, "can_xl_signal_type", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)            \
    S(can_xl_sample_pos, "can_xl_sample_pos", trig_u8, 30, 90, 30, TRIG_EE, PUSH_11)           \
    S(can_xl_trigger_methods, "can_xl_trigger_methods", trig_u8, 0, 13, 0, TRIG_EE, PUSH_11)   \
    S(can_xl_frame_type, "can_xl_frame_type", trig_u8, 0, 5, 0, TRIG_EE, PUSH_11)              \
    S(can_xl_frame_format, "can_xl_frame_format", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)          \
    S(can_xl_bytes_num, "can_xl_bytes_num", trig_u8, 1, 16, 1, TRIG_EE, PUSH_11)               \
    B(can_xl_id, "can_xl_id", 4, TRIG_FILE, PUSH_11)                                           \
    B(can_xl_id_mask, "can_xl_id_mask", 4, TRIG_FILE, PUSH_11)                                 \
    B(can_xl_data, "can_xl_data", 16, TRIG_FILE, PUSH_11)                                      \
    B(can_xl_data_mask, "can_xl_data_mask", 16, TRIG_FILE, PUSH_11)                            \
    B(can_xl_sdt, "can_xl_sdt", 1, TRIG_FILE, PUSH_11)                                         \
    B(can_xl_sdt_mask, "can_xl_sdt_mask", 1, TRIG_FILE, PUSH_11)                               \
    B(can_xl_vcid, "can_xl_vcid", 1, TRIG_FILE, PUSH_11)                                       \
    B(can_xl_vcid_mask, "can_xl_vcid_mask", 1, TRIG_FILE, PUSH_11)                             \
    B(can_xl_af, "can_xl_af", 4, TRIG_FILE, PUSH_11)                                           \
    B(can_xl_af_mask, "can_xl_af_mask", 4, TRIG_FILE, PUSH_11)                                 \
    S(can_xl_offset, "can_xl_offset", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                      \
    S(can_xl_byte_offset, "can_xl_byte_offset", trig_u16, 0, 2047, 0, TRIG_EE, PUSH_11)        \
    /* I3C */                                                                                  \
    S(i3c_modes, "i3c_modes", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)                              \
    S(i3c_trigger_method, "i3c_trigger_method", trig_u8, 0, 23, 0, TRIG_EE, PUSH_11)           \
    S(i3c_operation_direction, "i3c_operation_direction", trig_u8, 0, 1, 0, TRIG_EE, PUSH_11)  \
    B(i3c_general_cmd_codes, "i3c_general_cmd_codes", 1, TRIG_FILE, PUSH_11)                   \
    B(i3c_general_cmd_codes_mask, "i3c_general_cmd_codes_mask", 1, TRIG_FILE, PUSH_11)         \
    B(i3c_address, "i3c_address", 1, TRIG_FILE, PUSH_11)                                       \
    B(i3c_address_mask, "i3c_address_mask", 1, TRIG_FILE, PUSH_11)                             \
    S(i3c_bytes_num, "i3c_bytes_num", trig_u16, 1, 4, 1, TRIG_EE, PUSH_11)                     \
    B(i3c_sdr_data, "i3c_sdr_data", 4, TRIG_FILE, PUSH_11)                                     \
    B(i3c_sdr_data_mask, "i3c_sdr_data_mask", 4, TRIG_FILE, PUSH_11)                           \
    B(i3c_hdr_cmd_word, "i3c_hdr_cmd_word", 2, TRIG_FILE, PUSH_11)                             \
    B(i3c_hdr_cmd_word_mask, "i3c_hdr_cmd_word_mask", 2, TRIG_FILE, PUSH_11)

// Per-trigger scalar cells in creation order: (id, name format, type, min, max, default, push).
// The time-width pair and the source rows follow the hold count's place (see the model).
#define TRIG_SET_SCALARS_A(X)                                                                  \
    X(trigger_type, "[%d]trigger_type", trig_u8, 0, 27, 0, PUSH_39_7)                          \
    X(trigger_coupling, "[%d]trigger_coupling", trig_u8, 0, 3, 0, PUSH_9)                      \
    X(noise_restrain, "[%d]noise_restrain", trig_u8, 0, 1, 0, PUSH_9)                          \
    X(trigger_mode, "[%d]trigger_mode", trig_u8, 0, 2, 0, PUSH_6)                              \
    X(trigger_conditions, "[%d]trigger_conditions", trig_u8, 0, 3, 0, PUSH_11)                 \
    X(trigger_edge_num, "[%d]trigger_edge_num", trig_u64, 1, 65535, 1, PUSH_11)                \
    X(trigger_hold_count, "[%d]trigger_hold_count", trig_u32, 0, 3125000000u, 25, PUSH_10)
#define TRIG_SET_SCALARS_B(X)                                                                  \
    X(trigger_src_select, "[%d]trigger_src_select", trig_u8, 0, 20, 0, PUSH_NONE)              \
    X(trigger_level_select, "[%d]trigger_level_select", trig_u8, 0, 1, 0, PUSH_NONE)
#define TRIG_SET_SCALARS(X) TRIG_SET_SCALARS_A(X) TRIG_SET_SCALARS_B(X)

// Area-trigger cells (zone 0 and 1, per-cell files), creation order: (id, name, type, min,
// max, default). Every setter marks the area command.
#define TRIG_AREA_CELLS(X)                                                                     \
    X(area_trg_switch, "[%d]area_trg_switch", trig_u8, 0, 100, 0)                              \
    X(area_trg_src, "[%d]area_trg_src", trig_u8, 0, 3, 0)                                      \
    X(area_trg_mode, "[%d]area_trg_mode", TriggerAreaMode_, 0, 1, 0)                           \
    X(area_x0, "[%d]area_x0", double, -3.4028235e38, 3.4028235e38, 0.0)                        \
    X(area_x1, "[%d]area_x1", double, -3.4028235e38, 3.4028235e38, 0.0)                        \
    X(area_y0, "[%d]area_y0", double, -3.4028235e38, 3.4028235e38, 0.0)                        \
    X(area_y1, "[%d]area_y1", double, -3.4028235e38, 3.4028235e38, 0.0)
