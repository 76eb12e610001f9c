#pragma once
// The I2S event list: one row per channel sample (number, time, "Left" / "Right", value).
#include "ui/10_3_inch/decode/kel_event_list_rows.h"

class kel_event_list_dcd_i2s : public kel_event_list_rows<event_row_i2s_t> {
public:
    explicit kel_event_list_dcd_i2s(std::uint8_t bus);

protected:
    std::vector<event_row_i2s_t> build_rows(const DecodeRecordList& records) override;
    kas_color_data_str_t row_cell(const event_row_i2s_t& row, std::uint16_t column) const override;
};
