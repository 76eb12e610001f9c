#include "ui/10_3_inch/decode/kel_event_list_dcd_lin.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 3, 3, 6, 3, 3};
}

kel_event_list_dcd_lin::kel_event_list_dcd_lin(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_LIN", kRatios, 6, bus) {}

std::vector<event_row_lin_t> kel_event_list_dcd_lin::build_rows(const DecodeRecordList& records) {
    return build_lin_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_lin::row_cell(const event_row_lin_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.id;
    case 3: return row.data;
    case 4: return row.checksum;
    case 5: return row.sync;
    default: return event_cell_missing_column();
    }
}
