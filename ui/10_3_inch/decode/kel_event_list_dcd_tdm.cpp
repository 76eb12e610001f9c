#include "ui/10_3_inch/decode/kel_event_list_dcd_tdm.h"

namespace {
constexpr std::uint16_t kRatios[] = {1, 1, 6};
}

kel_event_list_dcd_tdm::kel_event_list_dcd_tdm(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_TDM", kRatios, 3, bus) {}

std::vector<event_row_tdm_t> kel_event_list_dcd_tdm::build_rows(const DecodeRecordList& records) {
    return build_tdm_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_tdm::row_cell(const event_row_tdm_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.values;
    default: return event_cell_missing_column();
    }
}
