#pragma once
// The FlexRay event list: one row per frame (number, time, indicators, frame ID, payload length,
// header CRC, cycle count, data, frame CRC, DTS); wrong CRCs in red.
#include "ui/10_3_inch/decode/kel_event_list_rows.h"

class kel_event_list_dcd_flexray : public kel_event_list_rows<event_row_flexray_t> {
public:
    explicit kel_event_list_dcd_flexray(std::uint8_t bus);

protected:
    std::vector<event_row_flexray_t> build_rows(const DecodeRecordList& records) override;
    kas_color_data_str_t row_cell(const event_row_flexray_t& row, std::uint16_t column) const override;
};
