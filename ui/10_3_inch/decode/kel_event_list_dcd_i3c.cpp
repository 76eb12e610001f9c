#include "ui/10_3_inch/decode/kel_event_list_dcd_i3c.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 2, 3, 2, 2, 3, 3, 4, 2};
}

kel_event_list_dcd_i3c::kel_event_list_dcd_i3c(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_I3C", kRatios, 9, bus) {}

std::vector<event_row_i3c_t> kel_event_list_dcd_i3c::build_rows(const DecodeRecordList& records) {
    return build_i3c_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_i3c::row_cell(const event_row_i3c_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.address;
    case 3: return row.ack;
    case 4: return row.ccc;
    case 5: return row.hdr_address;
    case 6: return row.hdr_command;
    case 7: return row.data;
    case 8: return row.crc;
    default: return event_cell_missing_column();
    }
}
