#include "ui/10_3_inch/decode/kel_event_list_dcd_1553b.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 3, 3, 3, 3};
}

kel_event_list_dcd_1553b::kel_event_list_dcd_1553b(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_1553B", kRatios, 5, bus) {}

std::vector<event_row_1553_t> kel_event_list_dcd_1553b::build_rows(const DecodeRecordList& records) {
    return build_1553_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_1553b::row_cell(const event_row_1553_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.label;
    case 3: return row.value;
    case 4: return row.spare;
    default: return event_cell_missing_column();
    }
}
