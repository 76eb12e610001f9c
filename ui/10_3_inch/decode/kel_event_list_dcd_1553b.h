#pragma once
// The MIL-STD-1553 event list: one row per decoded field (number, time, kind of field, value, a spare column).
#include "ui/10_3_inch/decode/kel_event_list_rows.h"

class kel_event_list_dcd_1553b : public kel_event_list_rows<event_row_1553_t> {
public:
    explicit kel_event_list_dcd_1553b(std::uint8_t bus);

protected:
    std::vector<event_row_1553_t> build_rows(const DecodeRecordList& records) override;
    kas_color_data_str_t row_cell(const event_row_1553_t& row, std::uint16_t column) const override;
};
