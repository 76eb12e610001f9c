#pragma once
// The TDM event list (I2S format 3): one row per frame (number, time, the slot values).
#include "ui/10_3_inch/decode/kel_event_list_rows.h"

class kel_event_list_dcd_tdm : public kel_event_list_rows<event_row_tdm_t> {
public:
    explicit kel_event_list_dcd_tdm(std::uint8_t bus);

protected:
    std::vector<event_row_tdm_t> build_rows(const DecodeRecordList& records) override;
    kas_color_data_str_t row_cell(const event_row_tdm_t& row, std::uint16_t column) const override;
};
