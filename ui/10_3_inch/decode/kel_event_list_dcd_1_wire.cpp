#include "ui/10_3_inch/decode/kel_event_list_dcd_1_wire.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 3, 2, 2, 2, 2, 3, 3};
}

kel_event_list_dcd_1_wire::kel_event_list_dcd_1_wire(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_1_WIRE", kRatios, 8, bus) {}

std::vector<event_row_1_wire_t> kel_event_list_dcd_1_wire::build_rows(const DecodeRecordList& records) {
    return build_1_wire_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_1_wire::row_cell(const event_row_1_wire_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.bytes[0];
    case 3: return row.bytes[1];
    case 4: return row.bytes[2];
    case 5: return row.bytes[3];
    case 6: return row.bytes[4];
    case 7: return row.bytes[5];
    default: return event_cell_missing_column();
    }
}
