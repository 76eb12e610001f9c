#include "ui/10_3_inch/decode/kel_event_list_dcd_can_fd.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 3, 3, 3, 6, 3, 3};
}

kel_event_list_dcd_can_fd::kel_event_list_dcd_can_fd(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_CAN_FD", kRatios, 7, bus) {}

std::vector<event_row_can_fd_t> kel_event_list_dcd_can_fd::build_rows(const DecodeRecordList& records) {
    return build_can_fd_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_can_fd::row_cell(const event_row_can_fd_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.id;
    case 3: return row.dlc;
    case 4: return row.data;
    case 5: return row.crc;
    case 6: return row.ack;
    default: return event_cell_missing_column();
    }
}
