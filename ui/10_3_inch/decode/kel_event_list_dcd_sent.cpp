#include "ui/10_3_inch/decode/kel_event_list_dcd_sent.h"
#include "plugins/decode/DecodeControl.h"

namespace {
constexpr std::uint16_t kRatios[] = {2, 3, 3, 3, 3, 3, 3};
}

kel_event_list_dcd_sent::kel_event_list_dcd_sent(std::uint8_t bus) : kel_event_list_rows("EVENT_LIST_SENT", kRatios, 7, bus) {}

std::vector<event_row_sent_t> kel_event_list_dcd_sent::build_rows(const DecodeRecordList& records) {
    return build_sent_rows(records, value_formatter(), slow_channel());
}

kas_color_data_str_t kel_event_list_dcd_sent::row_cell(const event_row_sent_t& row, std::uint16_t column) const {
    switch (column) {
    case 2: return row.status;
    case 3: return row.id;
    case 4: return row.data;
    case 5: return row.crc;
    case 6: return row.error;
    default: return event_cell_missing_column();
    }
}

bool kel_event_list_dcd_sent::slow_channel() const {
    DecodeControl* c = DecodeControl::instance();
    return c && c->get_sent_trg_select(bus) != 0;
}
