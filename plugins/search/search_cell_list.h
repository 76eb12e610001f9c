#pragma once
// Every search setting as one row, in creation order. Row kinds:
//   S(id, type, default, min, max, push)   scalar, clamped to [min, max]
//   T(id, bytes)                            text ("search_save_path" "Local", the name the
//                                           default file base name)
//   W(id, push)                             time-width pair: two uint64 counts {lower, upper},
//                                           default {4, 5}; a value crossing the other
//                                           limit moves both
//   C(id, push)                             20 pattern symbols (CH1..CH4, D0..D15), default
//                                           all 2 ("X"); symbols above 4 are refused
// The cell's registered name is the id. Push: what a setter marks afterwards (NONE nothing,
// P35 the search slot, P35_32 the search slot and then the decode settings slot, which
// writes the search thresholds).
#include <cstdint>

#define SEARCH_CELLS(S, T, W, C)                                                                 \
    S(search_save_flag, std::uint8_t, 0, 0, 1, NONE)                                             \
    S(search_switch, std::uint8_t, 0, 0, 1, NONE)                                                \
    S(search_event_list_switch, std::uint8_t, 0, 0, 1, NONE)                                     \
    S(search_type, std::uint8_t, 0, 0, 24, P35_32)                                               \
    S(search_list, std::uint8_t, 0, 0, 1, NONE)                                                  \
    S(search_threshold, double, 0.0, 0.0, 1000000.0, NONE)                                       \
    S(search_save_type, std::uint8_t, 0, 0, 2, NONE)                                             \
    T(search_save_path, 255)                                                                     \
    T(search_save_name, 255)                                                                     \
    S(search_edge_type, std::uint8_t, 0, 0, 10, P35)                                             \
    S(search_edge_src, std::uint8_t, 0, 0, 19, P35_32)                                           \
    S(search_pulse_width_src, std::uint8_t, 0, 0, 19, P35)                                       \
    S(search_pulse_width_condition, std::uint8_t, 0, 0, 2, P35)                                  \
    S(search_pulse_width_polarity, std::uint8_t, 0, 0, 1, P35)                                   \
    W(search_pulse_time_width, P35)                                                              \
    S(search_slope_src, std::uint8_t, 0, 0, 19, P35)                                             \
    S(search_slope_condition, std::uint8_t, 0, 0, 2, P35)                                        \
    S(search_slope_edge_type, std::uint8_t, 0, 0, 2, P35)                                        \
    W(search_slope_time_width, P35)                                                              \
    S(search_runt_src, std::uint8_t, 0, 0, 19, P35)                                              \
    S(search_runt_condition, std::uint8_t, 0, 0, 3, P35)                                         \
    S(search_runt_polarity, std::uint8_t, 0, 0, 1, P35)                                          \
    W(search_runt_time_width, P35)                                                               \
    S(search_window_src, std::uint8_t, 0, 0, 19, P35)                                            \
    S(search_window_condition, std::uint8_t, 0, 0, 3, P35)                                       \
    S(search_window_edge_type, std::uint8_t, 0, 0, 2, P35)                                       \
    S(search_window_time, std::uint64_t, 1, 1, 1562500000, P35)                                  \
    S(search_delay_src_1, std::uint8_t, 0, 0, 19, P35)                                           \
    S(search_delay_src_2, std::uint8_t, 0, 0, 19, P35)                                           \
    S(search_delay_edge_1, std::uint8_t, 0, 0, 1, P35)                                           \
    S(search_delay_edge_2, std::uint8_t, 0, 0, 1, P35)                                           \
    S(search_delay_condition, std::uint8_t, 0, 0, 4, P35)                                        \
    W(search_delay_time_width, P35)                                                              \
    S(search_timeout_src, std::uint8_t, 0, 0, 19, P35)                                           \
    S(search_timeout_edge_type, std::uint8_t, 0, 0, 2, P35)                                      \
    S(search_timeout_time, std::uint64_t, 1, 1, 1562500000, P35)                                 \
    S(search_setuphold_data_source, std::uint8_t, 0, 0, 19, P35)                                 \
    S(search_setuphold_clk_source, std::uint8_t, 0, 0, 19, P35)                                  \
    S(search_setuphold_edge_type, std::uint8_t, 0, 0, 1, P35)                                    \
    S(search_setuphold_data_type, std::uint8_t, 0, 0, 1, P35)                                    \
    S(search_setuphold_condition, std::uint8_t, 0, 0, 2, P35)                                    \
    S(search_setuphold_time, std::uint64_t, 1, 1, 1562500000, P35)                               \
    S(search_nth_edge_src, std::uint8_t, 0, 0, 19, P35)                                          \
    S(search_nth_edge_slope, std::uint8_t, 0, 0, 2, P35)                                         \
    S(search_nth_edge_num, std::uint32_t, 1, 1, 65535, P35)                                      \
    S(search_nth_edge_idle_time, std::uint64_t, 1, 1, 1562500000, P35)                           \
    C(search_digital_code, P35)                                                                  \
    S(search_pattern_src, std::uint8_t, 0, 0, 19, P35)                                           \
    S(search_pattern_level, double, 0.0, -50.0, 50.0, NONE)                                       \
    S(search_duration_src, std::uint8_t, 0, 0, 19, P35)                                          \
    S(search_duration_condition, std::uint8_t, 0, 0, 4, P35)                                     \
    W(search_duration_time_width, P35)                                                           \
    C(search_duration_digital_code, P35)                                                         \
    S(search_duration_level, double, 0.0, -50.0, 50.0, NONE)

constexpr int SEARCH_CELL_COUNT = 54;
constexpr std::uint32_t SEARCH_CODE_BYTES = 20;
constexpr std::uint32_t SEARCH_WIDTH_BYTES = 16;
constexpr std::uint8_t SEARCH_SYMBOL_MAX = 4;
