#pragma once
// The I2C event list: one row per addressed transfer (number, time, direction, address, data, acknowledge).
#include "ui/10_3_inch/decode/kel_event_list_rows.h"

class kel_event_list_dcd_i2c : public kel_event_list_rows<event_row_i2c_t> {
public:
    explicit kel_event_list_dcd_i2c(std::uint8_t bus);

protected:
    std::vector<event_row_i2c_t> build_rows(const DecodeRecordList& records) override;
    kas_color_data_str_t row_cell(const event_row_i2c_t& row, std::uint16_t column) const override;
};
