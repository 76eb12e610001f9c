#include "ui/10_3_inch/decode/kel_event_list_dcd_can_xl.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
}

kel_event_list_dcd_can_xl::kel_event_list_dcd_can_xl(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_CAN_XL", kRatios, 12, bus) {}

std::vector<event_row_can_xl_t> kel_event_list_dcd_can_xl::build_rows(const DecodeRecordList& records) {
    return build_can_xl_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_can_xl::row_cell(const event_row_can_xl_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.id;
    case 3: return row.sdt;
    case 4: return row.dlc;
    case 5: return row.sbc;
    case 6: return row.pcrc;
    case 7: return row.vcid;
    case 8: return row.af;
    case 9: return row.data;
    case 10: return row.crc;
    case 11: return row.ack;
    default: return event_cell_missing_column();
    }
}
