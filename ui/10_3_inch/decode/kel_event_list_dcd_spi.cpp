#include "ui/10_3_inch/decode/kel_event_list_dcd_spi.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 3, 6};
}

kel_event_list_dcd_spi::kel_event_list_dcd_spi(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_SPI", kRatios, 3, bus) {}

std::vector<event_row_spi_t> kel_event_list_dcd_spi::build_rows(const DecodeRecordList& records) {
    return build_uart_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_spi::row_cell(const event_row_spi_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.value;
    default: return event_cell_missing_column();
    }
}
