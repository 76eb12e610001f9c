#pragma once
// The Manchester event list: one row per Manchester field (number, time, field name, value).
#include "ui/10_3_inch/decode/kel_event_list_rows.h"

class kel_event_list_dcd_manchester : public kel_event_list_rows<event_row_manchester_t> {
public:
    explicit kel_event_list_dcd_manchester(std::uint8_t bus);

protected:
    std::vector<event_row_manchester_t> build_rows(const DecodeRecordList& records) override;
    kas_color_data_str_t row_cell(const event_row_manchester_t& row, std::uint16_t column) const override;
};
