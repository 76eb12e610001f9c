#include "ui/10_3_inch/decode/kel_event_list_dcd_manchester.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 3, 2, 5};
}

kel_event_list_dcd_manchester::kel_event_list_dcd_manchester(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_MAN", kRatios, 4, bus) {}

std::vector<event_row_manchester_t> kel_event_list_dcd_manchester::build_rows(const DecodeRecordList& records) {
    return build_manchester_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_manchester::row_cell(const event_row_manchester_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.field;
    case 3: return row.value;
    default: return event_cell_missing_column();
    }
}
