#pragma once
// The part every protocol's list shares: a vector of its own row records, rebuilt from the
// bus's records by the protocol's builder; column 0 the row number, column 1 the time of the
// row's start sample (formatted on each call), the rest the protocol's cells.
#include "ui/10_3_inch/decode/kel_event_list_decode.h"

#include <vector>

template <class Row>
class kel_event_list_rows : public kel_event_list_decode {
public:
    using kel_event_list_decode::kel_event_list_decode;

    std::int32_t get_row_start(std::int32_t row) override {
        const Row* r = at(row);
        return r ? static_cast<std::int32_t>(r->start) : -1;
    }
    std::int32_t get_row_end(std::int32_t row) override {
        const Row* r = at(row);
        return r ? static_cast<std::int32_t>(r->end) : -1;
    }
    kas_color_data_str_t get_cell(std::uint32_t row, std::uint16_t column) override {
        if (rows.empty() || row >= row_total || row >= rows.size())
            return event_cell_missing_row();
        const Row& r = rows[row];
        if (column == 0)
            return {r.number, EVENT_CELL_WHITE};
        if (column == 1)
            return {get_time_text(r.start), EVENT_CELL_WHITE};
        return row_cell(r, column);
    }
    void rebuild_rows() override {
        rows = build_rows(*get_bus_records(get_decode_bus(), bus));
        row_total = shown_rows = static_cast<std::uint32_t>(rows.size());
    }
    const std::vector<Row>& get_rows() const { return rows; }

protected:
    virtual std::vector<Row> build_rows(const DecodeRecordList& records) = 0;
    // Columns from 2 on; "EF" beyond the list's columns.
    virtual kas_color_data_str_t row_cell(const Row& row, std::uint16_t column) const = 0;

    std::vector<Row> rows;

private:
    const Row* at(std::int32_t row) const {
        const auto i = static_cast<std::uint32_t>(row);
        return i < rows.size() ? &rows[i] : nullptr;
    }
};
