#pragma once
// The UART event list: one row per data word (number, time, value).
#include "ui/10_3_inch/decode/kel_event_list_rows.h"

class kel_event_list_dcd_uart : public kel_event_list_rows<event_row_uart_t> {
public:
    explicit kel_event_list_dcd_uart(std::uint8_t bus);

protected:
    std::vector<event_row_uart_t> build_rows(const DecodeRecordList& records) override;
    kas_color_data_str_t row_cell(const event_row_uart_t& row, std::uint16_t column) const override;
};
