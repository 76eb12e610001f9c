#include "ui/10_3_inch/decode/kel_event_list_dcd_i2s.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 3, 3, 3};
}

kel_event_list_dcd_i2s::kel_event_list_dcd_i2s(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_I2S", kRatios, 4, bus) {}

std::vector<event_row_i2s_t> kel_event_list_dcd_i2s::build_rows(const DecodeRecordList& records) {
    return build_i2s_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_i2s::row_cell(const event_row_i2s_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.channel;
    case 3: return row.value;
    default: return event_cell_missing_column();
    }
}
