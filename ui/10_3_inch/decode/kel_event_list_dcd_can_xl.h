#pragma once
// The CAN XL event list: one row per complete frame (number, time, ID, SDT, DLC, SBC, PCRC,
// VCID, AF, data, CRC, ACK); a frame with an error mark in red.
#include "ui/10_3_inch/decode/kel_event_list_rows.h"

class kel_event_list_dcd_can_xl : public kel_event_list_rows<event_row_can_xl_t> {
public:
    explicit kel_event_list_dcd_can_xl(std::uint8_t bus);

protected:
    std::vector<event_row_can_xl_t> build_rows(const DecodeRecordList& records) override;
    kas_color_data_str_t row_cell(const event_row_can_xl_t& row, std::uint16_t column) const override;
};
