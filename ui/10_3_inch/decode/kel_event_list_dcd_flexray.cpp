#include "ui/10_3_inch/decode/kel_event_list_dcd_flexray.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 3, 2, 2, 2, 2, 3, 4, 2, 2};
}

kel_event_list_dcd_flexray::kel_event_list_dcd_flexray(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_FLEXRAY", kRatios, 10, bus) {}

std::vector<event_row_flexray_t> kel_event_list_dcd_flexray::build_rows(const DecodeRecordList& records) {
    return build_flexray_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_flexray::row_cell(const event_row_flexray_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.indicators;
    case 3: return row.frame_id;
    case 4: return row.payload_length;
    case 5: return row.header_crc;
    case 6: return row.cycle_count;
    case 7: return row.data;
    case 8: return row.frame_crc;
    case 9: return row.extra;
    default: return event_cell_missing_column();
    }
}
