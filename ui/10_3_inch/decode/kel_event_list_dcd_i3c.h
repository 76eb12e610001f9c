#pragma once
// The I3C event list: one row per addressed transfer (number, time, address, ACK, CCC, HDR
// target address, HDR command, data, CRC); wrong parity or transition bits redden their cell.
#include "ui/10_3_inch/decode/kel_event_list_rows.h"

class kel_event_list_dcd_i3c : public kel_event_list_rows<event_row_i3c_t> {
public:
    explicit kel_event_list_dcd_i3c(std::uint8_t bus);

protected:
    std::vector<event_row_i3c_t> build_rows(const DecodeRecordList& records) override;
    kas_color_data_str_t row_cell(const event_row_i3c_t& row, std::uint16_t column) const override;
};
