#pragma once
// The 1-Wire event list: one row per transaction between two resets (number, time, ROM
// command, family code, ID, ID CRC, device command, data).
#include "ui/10_3_inch/decode/kel_event_list_rows.h"

class kel_event_list_dcd_1_wire : public kel_event_list_rows<event_row_1_wire_t> {
public:
    explicit kel_event_list_dcd_1_wire(std::uint8_t bus);

protected:
    std::vector<event_row_1_wire_t> build_rows(const DecodeRecordList& records) override;
    kas_color_data_str_t row_cell(const event_row_1_wire_t& row, std::uint16_t column) const override;
};
