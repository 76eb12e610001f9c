#include "ui/10_3_inch/decode/kel_event_list_dcd_i2c.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 2, 2, 2, 4, 1};
}

kel_event_list_dcd_i2c::kel_event_list_dcd_i2c(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_I2C", kRatios, 6, bus) {}

std::vector<event_row_i2c_t> kel_event_list_dcd_i2c::build_rows(const DecodeRecordList& records) {
    return build_i2c_rows(records, value_formatter());
}

kas_color_data_str_t kel_event_list_dcd_i2c::row_cell(const event_row_i2c_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.direction;
    case 3: return row.address;
    case 4: return row.data;
    case 5: return row.ack;
    default: return event_cell_missing_column();
    }
}
