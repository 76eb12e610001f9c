#include "ui/10_3_inch/decode/kel_event_list_dcd_can.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 3, 3, 3, 6, 3, 3};
}

kel_event_list_dcd_can::kel_event_list_dcd_can(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_CAN", kRatios, 7, bus) {}

std::vector<event_row_can_t> kel_event_list_dcd_can::build_rows(const DecodeRecordList& records) {
    return build_can_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_can::row_cell(const event_row_can_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.id;
    case 3: return row.dlc;
    case 4: return row.data;
    case 5: return row.crc;
    case 6: return row.ack;
    default: return event_cell_missing_column();
    }
}
