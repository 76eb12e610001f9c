#pragma once
// The command table of a group whose commands are the rows of one table: every row gets a
// handler of its own that runs the group's row rule on it, its entry comes from the group's
// entry rule, and the table ends with the empty entry the registry stops at.
#include "plugins/scpi/parser/scpi_types.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

namespace scpi_record_cmd {

// The handler of row I: Run(Rows[I], ctx, op, value).
template <const auto& Rows, auto Run, std::size_t I>
int row_handler(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return Run(Rows[I], ctx, op, value);
}

template <const auto& Rows, auto Run, auto Entry, std::size_t... I>
constexpr std::array<scpi_cmd_entry_t, sizeof...(I) + 1> row_table_of(std::index_sequence<I...>) {
    return {{Entry(Rows[I], &row_handler<Rows, Run, I>)...,
             scpi_cmd_entry_t{nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0}}};
}

// Entry(row, the row's handler) for every row of Rows, then the empty entry.
template <const auto& Rows, auto Run, auto Entry>
constexpr std::array<scpi_cmd_entry_t, std::size(Rows) + 1> make_row_table() {
    return row_table_of<Rows, Run, Entry>(std::make_index_sequence<std::size(Rows)>{});
}

} // namespace scpi_record_cmd
