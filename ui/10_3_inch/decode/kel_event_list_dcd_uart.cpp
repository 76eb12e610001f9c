#include "ui/10_3_inch/decode/kel_event_list_dcd_uart.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 3, 3};
}

kel_event_list_dcd_uart::kel_event_list_dcd_uart(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_UART", kRatios, 3, bus) {}

std::vector<event_row_uart_t> kel_event_list_dcd_uart::build_rows(const DecodeRecordList& records) {
    return build_uart_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_uart::row_cell(const event_row_uart_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.value;
    default: return event_cell_missing_column();
    }
}
