#pragma once
// What a decoder record's field code and data word mean: the label tables of the protocols
// (colour, long / medium / short label, whether the field shows only its label), the bit
// width of each field, and the text of a value in a bus's display format. The bus drawing,
// the event lists, the remote decode output and search all format values here, so a value
// reads the same everywhere.
#include <cstddef>
#include <cstdint>

struct DecodeFieldLabel {
    std::uint32_t colour;        // 0xRRGGBB of the segment frame and text
    const wchar_t* long_label;
    const wchar_t* medium_label;
    const wchar_t* short_label;
    std::uint32_t label_only;    // 1: no value text, the label alone
};

class DecodeRecordStore;

// The entry of the bus's label table for a field code; null (with a log line) when the
// code is beyond the protocol's table.
const DecodeFieldLabel* get_bus_flag(DecodeRecordStore* store, int bus, int code);
// The label entry of a decode type (the table choice of get_bus_flag without a bus).
const DecodeFieldLabel* decode_field_label(int type, int code);
// Bits of the data word a field uses.
int get_field_bit_width(DecodeRecordStore* store, int code, int bus);

// The value's text in a display format (0 binary, 1 decimal, 2 hexadecimal, 3 ASCII) into a
// buffer of size bytes; a size of 1 gives an empty text, other formats too.
void format_decode_value(char* buffer, std::uint32_t value, int size, int format, int bits);
// The bus drawing's variant: hexadecimal digits without the size limit, ASCII control
// characters without zero padding; other formats leave the buffer as it was.
void format_decode_value_w(wchar_t* buffer, int size, std::uint32_t value, int format, int bits);

// The protocol name drawn beside a bus tag.
const wchar_t* decode_protocol_name(int type);
