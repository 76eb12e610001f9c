#include "ui/10_3_inch/decode/kel_event_list_dcd_arinc429.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 3, 3, 3, 3, 3, 3};
}

kel_event_list_dcd_arinc429::kel_event_list_dcd_arinc429(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_ARINC429", kRatios, 7, bus) {}

std::vector<event_row_arinc429_t> kel_event_list_dcd_arinc429::build_rows(const DecodeRecordList& records) {
    return build_arinc429_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_arinc429::row_cell(const event_row_arinc429_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.label;
    case 3: return row.sdi;
    case 4: return row.data;
    case 5: return row.ssm;
    case 6: return row.error;
    default: return event_cell_missing_column();
    }
}
