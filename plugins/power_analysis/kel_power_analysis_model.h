#pragma once
// Every setting of the power analysis as a cell, created in the order of the rows below (which
// is also their order in the cell registry). Built once by the control before the stored
// settings load, so the file cells take their saved values then; the volatile ones (switch,
// window flags, operation states, counters) start at their defaults on every start.
//
// Row kinds: N(id, "name", type, storage, default, min, max) a clamped value cell;
// T(id, "name") a 255-byte text cell (any text; its default comes from text_default_of).
// storage: 0 the cell's own file, -1 not kept.
#include <cstdint>

template <typename T> class DataCellIO;
class kel_obj;

// The single-precision 0.1 as the three SOA limits' lower bound.
inline constexpr double kPaTenthF = static_cast<double>(0.1f);

#define PA_MODEL_CELLS(N, T)                                                                       \
    N(analysis_set_info_update, "analysis_set_info_update", bool, -1, false, false, true)          \
    N(analysis_switch, "analysis_switch", std::uint8_t, -1, 0, 0, 1)                               \
    N(analysis_type, "analysis_type", std::uint8_t, 0, 0, 0, 9)                                    \
    N(analysis_input_vol_src, "analysis_input_vol_src", std::uint8_t, 0, 0, 0, 4)                  \
    N(analysis_input_cur_src, "analysis_input_cur_src", std::uint8_t, 0, 1, 0, 4)                  \
    N(analysis_output_vol_src, "analysis_output_vol_src", std::uint8_t, 0, 2, 0, 4)                \
    N(analysis_output_cur_src, "analysis_output_cur_src", std::uint8_t, 0, 3, 0, 4)                \
    N(analysis_meas_count, "analysis_meas_count", std::uint16_t, -1, 0, 0, 10000)                  \
    N(analysis_wiring_diagram, "analysis_wiring_diagram", bool, -1, false, false, true)            \
    N(analysis_save_file_type, "analysis_save_file_type", std::uint8_t, 0, 0, 0, 3)                \
    T(analysis_save_file_name, "analysis_save_file_name")                                         \
    T(analysis_save_file_path, "analysis_save_file_path")                                         \
    N(analysis_load_file_type, "analysis_load_file_type", std::uint8_t, 0, 0, 0, 2)                \
    T(analysis_load_file_path, "analysis_load_file_path")                                         \
    N(pwr_quality_period_num, "pwr_quality_period_num", std::uint8_t, 0, 10, 1, 40)                \
    N(pwr_quality_ref_src, "pwr_quality_ref_src", std::uint8_t, 0, 0, 0, 255)                      \
    N(pwr_quality_result_table, "pwr_quality_result_table", bool, -1, false, false, true)          \
    N(pwr_quality_power_diagram, "pwr_quality_power_diagram", bool, -1, false, false, true)        \
    N(cur_harmonics_period_num, "cur_harmonics_period_num", std::uint8_t, 0, 10, 1, 40)            \
    N(cur_harmonics_freq, "cur_harmonics_freq", std::uint8_t, 0, 0, 0, 3)                          \
    N(cur_harmonics_std, "cur_harmonics_std", std::uint8_t, 0, 0, 0, 255)                          \
    N(cur_harmonics_table, "cur_harmonics_table", bool, -1, false, false, true)                    \
    N(cur_harmonics_hist, "cur_harmonics_hist", bool, -1, false, false, true)                      \
    N(inrush_max_input_vol, "inrush_max_input_vol", double, 0, 5.0, 1.0, 1000.0)                   \
    N(inrush_expected_current, "inrush_expected_current", double, 0, 5.0, 0.1, 500.0)              \
    N(inrush_op_steps, "inrush_op_steps", std::int8_t, -1, -2, -2, 1)                              \
    N(switching_vol_ref, "switching_vol_ref", std::uint8_t, 0, 5, 1, 100)                          \
    N(switching_cur_ref, "switching_cur_ref", std::uint8_t, 0, 5, 0, 100)                          \
    N(switching_conduction, "switching_conduction", std::uint8_t, 0, 0, 0, 2)                      \
    N(switching_rds_on, "switching_rds_on", double, 0, 5.0, 0.001, 200.0)                          \
    N(switching_vce_sat, "switching_vce_sat", double, 0, 1.0, 0.05, 2.5)                           \
    N(slew_rate_edge, "slew_rate_edge", std::uint8_t, 0, 0, 0, 1)                                  \
    N(soa_failed_op, "soa_failed_op", std::uint8_t, 0, 0, 0, 2)                                    \
    N(soa_x_min, "soa_x_min", double, 0, 0.0, -10000.0, 10000.0)                                   \
    N(soa_x_max, "soa_x_max", double, 0, 10.0, -10000.0, 10000.0)                                  \
    N(soa_y_min, "soa_y_min", double, 0, 0.0, -10000.0, 10000.0)                                   \
    N(soa_y_max, "soa_y_max", double, 0, 10.0, -10000.0, 10000.0)                                  \
    N(soa_mask_type, "soa_mask_type", std::uint8_t, 0, 0, 0, 2)                                    \
    N(soa_vol_lim, "soa_vol_lim", double, 0, 5.0, kPaTenthF, 10000.0)                              \
    N(soa_cur_lim, "soa_cur_lim", double, 0, 5.0, kPaTenthF, 10000.0)                              \
    N(soa_power_lim, "soa_power_lim", double, 0, 25.0, kPaTenthF, 1000000.0)                       \
    N(soa_wave, "soa_wave", bool, -1, false, false, true)                                          \
    N(modulation_src, "modulation_src", std::uint8_t, 0, 0, 0, 255)                                \
    N(modulation_type, "modulation_type", std::uint8_t, 0, 0, 0, 7)                                \
    N(modulation_trend, "modulation_trend", bool, -1, false, false, true)                          \
    N(ripple_duration, "ripple_duration", double, 0, 0.2, 1e-8, 20.0)                              \
    N(ripple_src, "ripple_src", std::uint8_t, 0, 0, 0, 1)                                          \
    N(turn_onoff_test_type, "turn_onoff_test_type", std::uint8_t, 0, 0, 0, 1)                      \
    N(turn_onoff_input_type, "turn_onoff_input_type", std::uint8_t, 0, 0, 0, 1)                    \
    N(turn_onoff_max_vin, "turn_onoff_max_vin", double, 0, 5.0, 1.0, 1000.0)                       \
    N(turn_onoff_steady_vout, "turn_onoff_steady_vout", double, 0, 5.0, -30.0, 30.0)               \
    N(turn_onoff_duration, "turn_onoff_duration", double, 0, 0.2, 1e-8, 20.0)                      \
    N(turn_onoff_op_steps, "turn_onoff_op_steps", std::int8_t, -1, -2, -2, 1)

class kel_power_analysis_model {
public:
    // Stored bytes of a text cell; the buffer holds one more, always 0, so a full text stays
    // terminated wherever it is joined.
    static constexpr unsigned kTextSize = 255;
    static constexpr int kCellCount = 53;

    kel_power_analysis_model();
    kel_power_analysis_model(const kel_power_analysis_model&) = delete;
    kel_power_analysis_model& operator=(const kel_power_analysis_model&) = delete;

#define PA_MODEL_DECL_N(id, name, T, storage, def, lo, hi)                                         \
    DataCellIO<T>* id##_cell() const { return id##_cell_; }
#define PA_MODEL_DECL_T(id, name)                                                                  \
    DataCellIO<char>* id##_cell() const { return id##_cell_; }
    PA_MODEL_CELLS(PA_MODEL_DECL_N, PA_MODEL_DECL_T)
#undef PA_MODEL_DECL_N
#undef PA_MODEL_DECL_T

private:
    // The value record every cell points into (zero-initialised), then the cell pointers.
    struct Values {
#define PA_MODEL_FIELD_N(id, name, T, storage, def, lo, hi) T id{};
#define PA_MODEL_FIELD_T(id, name) char id[kTextSize + 1]{};
        PA_MODEL_CELLS(PA_MODEL_FIELD_N, PA_MODEL_FIELD_T)
#undef PA_MODEL_FIELD_N
#undef PA_MODEL_FIELD_T
    } v_{};
#define PA_MODEL_PTR_N(id, name, T, storage, def, lo, hi) DataCellIO<T>* id##_cell_ = nullptr;
#define PA_MODEL_PTR_T(id, name) DataCellIO<char>* id##_cell_ = nullptr;
    PA_MODEL_CELLS(PA_MODEL_PTR_N, PA_MODEL_PTR_T)
#undef PA_MODEL_PTR_N
#undef PA_MODEL_PTR_T
};
