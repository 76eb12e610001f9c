#pragma once
// ":BUS#:DATA?": the decoded events of a bus as comma-separated rows in one definite-length
// block, built from the bus's last decoder records in the bus's display format. Body: the
// protocol name and ",\n", the column titles each followed by ",", "\n", then one row per
// event, each field followed by "," and the row by "\n"; 1-Wire, I3C and CAN XL have no
// table (an empty body).
#include <cstddef>
#include <string>

#include "plugins/decode/DecodeRecordStore.h"
#include "plugins/scpi/parser/scpi_types.h"

// Typed handler of the row (query only): 2 with the block written, -1 when refused.
int scpi_bus_data(scpi_context_t* ctx, int op, scpi_value_t* result);

// The text of one field value in the bus's display format; in ASCII the double quote is
// doubled twice and a comma is written like the other characters that would break a row.
std::string decode_value_text(int code, unsigned value, int bus);

// The block body of a bus's records for a decode type (no header). The writer asks for each
// row's room before writing it: false when a row would pass `room` bytes, with nothing
// usable written.
bool bus_event_body(const DecodeRecordList& records, int type, int bus, std::size_t room, std::string* body);
