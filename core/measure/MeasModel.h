#pragma once
// Every measurement setting as a parameter cell over one zero-initialised value block. The
// cells are made in one fixed order (MeasModel.cpp): it fixes the EEPROM addresses of the
// stored cells and the EEPROM layout signature, so a cell is only ever appended at the end.
#include "data/sys_param/DataCellIO.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr int MEAS_CUSTOM_SLOTS = 21;
constexpr int MEAS_THRESHOLD_SOURCES = 8;

struct MeasValues {
    std::uint8_t custom_count;
    std::uint8_t custom_param_index[MEAS_CUSTOM_SLOTS];
    std::uint8_t custom_src1[MEAS_CUSTOM_SLOTS];
    std::uint8_t custom_src2[MEAS_CUSTOM_SLOTS];
    bool trend_is_on;
    std::uint8_t trend_param_index;
    std::uint8_t trend_src1_index;
    std::uint8_t trend_src2_index;
    std::uint64_t meas_count;
    std::uint64_t disp_count;
    bool snap_is_on;
    bool meas_is_on;
    bool stati_is_on;
    std::uint8_t add_src1;
    std::uint8_t add_src2;
    std::uint8_t snap_src;
    std::uint8_t threshold_type;
    std::uint8_t threshold_src;
    std::uint8_t threshold_percent_high[MEAS_THRESHOLD_SOURCES];
    std::uint8_t threshold_percent_mid[MEAS_THRESHOLD_SOURCES];
    std::uint8_t threshold_percent_low[MEAS_THRESHOLD_SOURCES];
    double threshold_value_high[MEAS_THRESHOLD_SOURCES];
    double threshold_value_mid[MEAS_THRESHOLD_SOURCES];
    double threshold_value_low[MEAS_THRESHOLD_SOURCES];
    std::uint8_t meas_area;
    std::uint16_t stati_max_count;
    bool stati_unlimit;
    std::uint8_t figure_type;
    std::uint8_t ampl_method;
    std::uint8_t top_method;
    std::uint8_t base_method;
    bool indicator_switch;
    std::uint8_t indicator_param_index;
    std::uint8_t indicator_src1;
    std::uint8_t indicator_src2;
    std::uint8_t rms_unit;
    double rms_db_ref_val;
    double burst_free_time;
    std::uint8_t burst_free_level;
    std::uint8_t setup_hold_clk_edge;
    std::uint8_t setup_hold_data_edge;
};

using MeasU8Cell = DataCellIO<unsigned char>;
using MeasBoolCell = DataCellIO<bool>;
using MeasU16Cell = DataCellIO<unsigned short>;
using MeasU64Cell = DataCellIO<std::uint64_t>;
using MeasRealCell = DataCellIO<double>;

class MeasModel {
public:
    MeasModel();
    ~MeasModel();
    MeasModel(const MeasModel&) = delete;
    MeasModel& operator=(const MeasModel&) = delete;

    MeasU8Cell* custom_count;
    MeasU8Cell* custom_param_index[MEAS_CUSTOM_SLOTS];
    MeasU8Cell* custom_src1[MEAS_CUSTOM_SLOTS];
    MeasU8Cell* custom_src2[MEAS_CUSTOM_SLOTS];
    MeasBoolCell* trend_is_on;
    MeasU8Cell* trend_param_index;
    MeasU8Cell* trend_src1_index;
    MeasU8Cell* trend_src2_index;
    MeasU64Cell* meas_count;
    MeasU64Cell* disp_count;
    MeasBoolCell* snap_is_on;
    MeasBoolCell* meas_is_on;
    MeasBoolCell* stati_is_on;
    MeasU8Cell* add_src1;
    MeasU8Cell* add_src2;
    MeasU8Cell* snap_src;
    MeasU8Cell* threshold_type;
    MeasU8Cell* threshold_src;
    MeasU8Cell* threshold_percent_high[MEAS_THRESHOLD_SOURCES];
    MeasU8Cell* threshold_percent_mid[MEAS_THRESHOLD_SOURCES];
    MeasU8Cell* threshold_percent_low[MEAS_THRESHOLD_SOURCES];
    MeasRealCell* threshold_value_high[MEAS_THRESHOLD_SOURCES];
    MeasRealCell* threshold_value_mid[MEAS_THRESHOLD_SOURCES];
    MeasRealCell* threshold_value_low[MEAS_THRESHOLD_SOURCES];
    MeasU8Cell* meas_area;
    MeasU16Cell* stati_max_count;
    MeasBoolCell* stati_unlimit;
    MeasU8Cell* figure_type;
    MeasU8Cell* ampl_method;
    MeasU8Cell* top_method;
    MeasU8Cell* base_method;
    MeasBoolCell* indicator_switch;
    MeasU8Cell* indicator_param_index;
    MeasU8Cell* indicator_src1;
    MeasU8Cell* indicator_src2;
    MeasU8Cell* rms_unit;
    MeasRealCell* rms_db_ref_val;
    MeasRealCell* burst_free_time;
    MeasU8Cell* burst_free_level;
    MeasU8Cell* setup_hold_clk_edge;
    MeasU8Cell* setup_hold_data_edge;

    // Every cell in creation order.
    const std::vector<DataCellBase*>& cells() const { return created_; }

private:
    template <typename T, typename D, typename L, typename H>
    DataCellIO<T>* make(int storage, const char* name, T* value, D def, L min, H max);
    template <typename T, typename D, typename L, typename H>
    DataCellIO<T>* make_indexed(int storage, const char* format, int index, T* value, D def, L min, H max);

    std::unique_ptr<MeasValues> values_;
    std::vector<std::unique_ptr<DataCellBase>> owned_;
    std::vector<DataCellBase*> created_;
};
