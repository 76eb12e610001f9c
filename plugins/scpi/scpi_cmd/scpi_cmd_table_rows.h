#pragma once
// Table rows of the typed dispatcher: a row that takes a choice of its list (with flags, a
// choice or a number), and a row that takes numbers, strings and blocks. A row that takes a
// number names what it measures (a unit code of scpi_units.h or one of its SCPI_QTY_ kinds);
// the dispatcher refuses a number given with a unit of another quantity.
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_units.h"

#include <cstddef>
#include <cstdint>

namespace scpi_record_cmd {

template <std::size_t N>
constexpr scpi_cmd_entry_t choice_entry(const char* pattern, scpi_handler_t h, const scpi_choice_t (&c)[N],
                                        std::uint32_t flags = SCPI_FLAG_CHOICE,
                                        std::uint64_t quantity = SCPI_QTY_UNNAMED) {
    return {pattern, scpi_dispatch, h, flags, static_cast<std::uint32_t>(N), c, 0, nullptr, quantity};
}
constexpr scpi_cmd_entry_t value_entry(const char* pattern, scpi_handler_t h,
                                       std::uint64_t quantity = SCPI_QTY_UNNAMED) {
    return {pattern, scpi_dispatch, h, SCPI_FLAG_VALUE, 0, nullptr, 0, nullptr, quantity};
}


} // namespace scpi_record_cmd
