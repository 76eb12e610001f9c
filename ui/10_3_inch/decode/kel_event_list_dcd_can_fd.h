#pragma once
// The CAN FD event list: the CAN list's rows with up to 64 data bytes a frame.
#include "ui/10_3_inch/decode/kel_event_list_rows.h"

class kel_event_list_dcd_can_fd : public kel_event_list_rows<event_row_can_fd_t> {
public:
    explicit kel_event_list_dcd_can_fd(std::uint8_t bus);

protected:
    std::vector<event_row_can_fd_t> build_rows(const DecodeRecordList& records) override;
    kas_color_data_str_t row_cell(const event_row_can_fd_t& row, std::uint16_t column) const override;
};
