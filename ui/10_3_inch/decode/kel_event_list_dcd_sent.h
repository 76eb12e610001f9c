#pragma once
// The SENT event list: one row per fast-channel or slow-channel message, as the bus's message
// selection says (number, time, status, identifier, data, CRC, error).
#include "ui/10_3_inch/decode/kel_event_list_rows.h"

class kel_event_list_dcd_sent : public kel_event_list_rows<event_row_sent_t> {
public:
    explicit kel_event_list_dcd_sent(std::uint8_t bus);

protected:
    std::vector<event_row_sent_t> build_rows(const DecodeRecordList& records) override;
    kas_color_data_str_t row_cell(const event_row_sent_t& row, std::uint16_t column) const override;

private:
    bool slow_channel() const;
};
