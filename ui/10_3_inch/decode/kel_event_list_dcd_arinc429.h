#pragma once
// The ARINC 429 event list: one row per word (number, time, label, SDI, data, SSM, error).
#include "ui/10_3_inch/decode/kel_event_list_rows.h"

class kel_event_list_dcd_arinc429 : public kel_event_list_rows<event_row_arinc429_t> {
public:
    explicit kel_event_list_dcd_arinc429(std::uint8_t bus);

protected:
    std::vector<event_row_arinc429_t> build_rows(const DecodeRecordList& records) override;
    kas_color_data_str_t row_cell(const event_row_arinc429_t& row, std::uint16_t column) const override;
};
