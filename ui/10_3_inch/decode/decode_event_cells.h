#pragma once
// Small cell and row helpers the row builders share (not part of the lists' interface).
#include "ui/10_3_inch/decode/decode_event_rows.h"

#include <string>

namespace event_cells {

inline kas_color_data_str_t white(std::string text) { return {std::move(text), EVENT_CELL_WHITE}; }

// A value joined to a cell's texts with one space between them.
inline void join(kas_color_data_str_t& cell, const std::string& text) {
    if (!cell.text.empty())
        cell.text += ' ';
    cell.text += text;
}

// A new row numbered after the rows so far, spanning the record.
template <class Row>
Row open_row(std::size_t count, const DecodeRecord& r) {
    Row row;
    row.number = std::to_string(count + 1);
    row.start = r.start;
    row.end = r.end;
    return row;
}

} // namespace event_cells
