#pragma once
// The CAN event list: one row per frame and per field outside a frame (number, time, ID, DLC, data, CRC, ACK).
#include "ui/10_3_inch/decode/kel_event_list_rows.h"

class kel_event_list_dcd_can : public kel_event_list_rows<event_row_can_t> {
public:
    explicit kel_event_list_dcd_can(std::uint8_t bus);

protected:
    std::vector<event_row_can_t> build_rows(const DecodeRecordList& records) override;
    kas_color_data_str_t row_cell(const event_row_can_t& row, std::uint16_t column) const override;
};
