#include "core/measure/MeasModel.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int EE = CELL_STORE_EEPROM;
constexpr int VOL = CELL_STORE_VOLATILE;
} // namespace

template <typename T, typename D, typename L, typename H>
DataCellIO<T>* MeasModel::make(int storage, const char* name, T* value, D def, L min, H max) {
    DataCellIO<T>* c = newDataCellIO<T>(storage, name, value, def, min, max, clamp_to_limits<T>);
    owned_.emplace_back(c);
    created_.push_back(c);
    return c;
}

template <typename T, typename D, typename L, typename H>
DataCellIO<T>* MeasModel::make_indexed(int storage, const char* format, int index, T* value, D def, L min,
                                       H max) {
    char name[64];
    std::snprintf(name, sizeof name, format, index);
    return make<T>(storage, name, value, def, min, max);
}

MeasModel::MeasModel() : values_(new MeasValues) {
    std::memset(values_.get(), 0, sizeof(MeasValues));
    MeasValues& v = *values_;
    using u8 = unsigned char;
    using u16 = unsigned short;
    using u64 = std::uint64_t;
    constexpr u64 u64_max = ~u64{0};

    custom_count = make<u8>(EE, "custom_count", &v.custom_count, 0, 0, 21);
    // Entry by entry, so the three bytes of one entry sit side by side in the EEPROM.
    for (int i = 0; i < MEAS_CUSTOM_SLOTS; ++i) {
        custom_param_index[i] = make_indexed<u8>(EE, "custom_param_index[%d]", i, &v.custom_param_index[i], 0, 0, 84);
        custom_src1[i] = make_indexed<u8>(EE, "custom_src1[%d]", i, &v.custom_src1[i], 0, 0, 23);
        custom_src2[i] = make_indexed<u8>(EE, "custom_src2[%d]", i, &v.custom_src2[i], 0, 0, 23);
    }
    trend_is_on = make_indexed<bool>(VOL, "trend_is_on[%d]", 0, &v.trend_is_on, false, false, true);
    trend_param_index = make_indexed<u8>(VOL, "trend_param_index[%d]", 0, &v.trend_param_index, 0, 0, 84);
    trend_src1_index = make_indexed<u8>(VOL, "trend_src1_index[%d]", 0, &v.trend_src1_index, 0, 0, 23);
    trend_src2_index = make_indexed<u8>(VOL, "trend_src2_index[%d]", 0, &v.trend_src2_index, 0, 0, 23);
    meas_count = make<u64>(VOL, "meas_count", &v.meas_count, u64{0}, u64{0}, u64_max);
    disp_count = make<u64>(VOL, "disp_count", &v.disp_count, u64{0}, u64{0}, u64_max);
    snap_is_on = make<bool>(EE, "snap_is_on", &v.snap_is_on, false, false, true);
    meas_is_on = make<bool>(EE, "meas_is_on", &v.meas_is_on, false, false, true);
    stati_is_on = make<bool>(EE, "stati_is_on", &v.stati_is_on, false, false, true);
    add_src1 = make<u8>(VOL, "add_src1", &v.add_src1, 0, 0, 23);
    add_src2 = make<u8>(VOL, "add_src2", &v.add_src2, 1, 0, 23);
    snap_src = make<u8>(EE, "snap_src", &v.snap_src, 0, 0, 7);
    threshold_type = make<u8>(EE, "threshold_type", &v.threshold_type, 0, 0, 1);
    threshold_src = make<u8>(EE, "threshold_src", &v.threshold_src, 0, 0, 7);
    for (int s = 0; s < MEAS_THRESHOLD_SOURCES; ++s) {
        threshold_percent_high[s] =
            make_indexed<u8>(EE, "threshold_percent_high[%d]", s, &v.threshold_percent_high[s], 90, 7, 95);
        threshold_percent_mid[s] =
            make_indexed<u8>(EE, "threshold_percent_mid[%d]", s, &v.threshold_percent_mid[s], 50, 6, 94);
        threshold_percent_low[s] =
            make_indexed<u8>(EE, "threshold_percent_low[%d]", s, &v.threshold_percent_low[s], 10, 5, 93);
        threshold_value_high[s] = make_indexed<double>(EE, "threshold_value_high[%d]", s, &v.threshold_value_high[s],
                                                       0.5, -2000000.0, 2000000.0);
        threshold_value_mid[s] = make_indexed<double>(EE, "threshold_value_mid[%d]", s, &v.threshold_value_mid[s],
                                                      0.0, -2000000.0, 2000000.0);
        threshold_value_low[s] = make_indexed<double>(EE, "threshold_value_low[%d]", s, &v.threshold_value_low[s],
                                                      -0.5, -2000000.0, 2000000.0);
    }
    meas_area = make<u8>(EE, "meas_area", &v.meas_area, 0, 0, 1);
    stati_max_count = make<u16>(EE, "stati_max_count", &v.stati_max_count, 100, 10, 10000);
    stati_unlimit = make<bool>(EE, "stati_unlimit", &v.stati_unlimit, false, false, true);
    figure_type = make<u8>(EE, "figure_type", &v.figure_type, 0, 0, 1);
    ampl_method = make<u8>(EE, "ampl_method", &v.ampl_method, 0, 0, 1);
    top_method = make<u8>(EE, "top_method", &v.top_method, 0, 0, 1);
    base_method = make<u8>(EE, "base_method", &v.base_method, 0, 0, 1);
    indicator_switch = make<bool>(EE, "indicator_switch", &v.indicator_switch, false, false, true);
    indicator_param_index = make<u8>(EE, "indicator_param_index", &v.indicator_param_index, 56, 0, 56);
    indicator_src1 = make<u8>(EE, "indicator_src1", &v.indicator_src1, 0, 0, 23);
    indicator_src2 = make<u8>(EE, "indicator_src2", &v.indicator_src2, 0, 0, 23);
    rms_unit = make<u8>(EE, "rms_unit", &v.rms_unit, 0, 0, 2);
    rms_db_ref_val = make<double>(EE, "rms_db_ref_val", &v.rms_db_ref_val, 1.0, 0.001, 1000.0);
    burst_free_time = make<double>(EE, "burst_free_time", &v.burst_free_time, 0.001, 1e-10, 100.0);
    burst_free_level = make<u8>(EE, "burst_free_level", &v.burst_free_level, 0, 0, 1);
    setup_hold_clk_edge = make<u8>(EE, "setup_hold_clk_edge", &v.setup_hold_clk_edge, 0, 0, 2);
    setup_hold_data_edge = make<u8>(EE, "setup_hold_data_edge", &v.setup_hold_data_edge, 0, 0, 2);
}

MeasModel::~MeasModel() = default;
