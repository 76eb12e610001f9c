#pragma once
// How the decoder records of one bus become the rows of its event list, one builder per
// protocol family. The builders see records and a value formatter only (no UI), so the
// lists, their tests and the benchmark share them.
//
// Field codes used here (see DecodeFieldValues.h for all of them):
//   I2C          0 write address, 1 read address, 2 data byte, 3 acknowledge (data != 0: ack)
//   CAN, CAN FD  10 base / 5 extended identifier, 6 DLC, 2 data byte, 7 CRC, 30 ACK slot
//                (data 0: ack), 29 end of frame (data != 0: remote), 8 error frame,
//                9 overload frame, 31 bit error
//   Manchester   109..116 start, sync, middle 1, head, middle 2, data, middle 3, end
//   UART, SPI    every record is a data word, whatever its code
#include "DecodeRecordStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The content of one cell of an event list.
struct kas_color_data_str_t {
    std::string text;
    std::uint32_t color = 0xFFFFFF; // 0xRRGGBB
};

constexpr std::uint32_t EVENT_CELL_WHITE = 0xFFFFFF;
constexpr std::uint32_t EVENT_CELL_RED = 0xFF0000;
constexpr std::uint32_t EVENT_CELL_MARK = 0xDF00DF;

// A row asked for beyond the rows ("LOUT"), beyond the filter list ("SOUT"), a column
// beyond the list's columns ("EF").
kas_color_data_str_t event_cell_missing_row();
kas_color_data_str_t event_cell_beyond_filter();
kas_color_data_str_t event_cell_missing_column();

// The text of a field's value, given its code and data word.
using event_value_fn = std::function<std::string(int code, std::uint32_t data)>;

// The value text of a field of a bus in the bus's display format and the field's bit width.
std::string event_value_text(int code, std::uint32_t data, int bus);
// "0x12" -> "12": the hexadecimal prefix is dropped where the lists join bytes.
std::string strip_hex_prefix(const std::string& text);

struct event_row_uart_t {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::string number;
    kas_color_data_str_t value;
};
using event_row_spi_t = event_row_uart_t;

struct event_row_manchester_t {
    std::string number;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    kas_color_data_str_t field;
    kas_color_data_str_t value;
};

struct event_row_can_t {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::string number;
    kas_color_data_str_t id, dlc, data, crc, ack;
};

struct event_row_can_fd_t {
    std::string number;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    kas_color_data_str_t id, dlc, data, crc, ack;
};

struct event_row_i2c_t {
    std::uint32_t start = 0;
    std::uint32_t end = 0; // the last acknowledge's end; 0 until one arrives
    std::string number;
    kas_color_data_str_t direction, address, data, ack;
};

// One row per record.
std::vector<event_row_uart_t> build_uart_rows(const DecodeRecordList& records, const event_value_fn& value);
// One row per Manchester field record; records of other codes are skipped unnumbered.
std::vector<event_row_manchester_t> build_manchester_rows(const DecodeRecordList& records, const event_value_fn& value);
// The name of a Manchester field code ("Start" .. "End"); null for other codes.
const char* manchester_field_name(int code);
// Frame rows from identifier to end of frame and stray rows for fields outside a frame;
// a frame of more than max_data data bytes shows "Data Error" (32 for CAN, 64 for CAN FD).
std::vector<event_row_can_t> build_can_rows(const DecodeRecordList& records, const event_value_fn& value);
std::vector<event_row_can_fd_t> build_can_fd_rows(const DecodeRecordList& records, const event_value_fn& value);
constexpr int CAN_MAX_DATA = 32;
constexpr int CAN_FD_MAX_DATA = 64;
// One row per address with its data bytes and last acknowledge.
std::vector<event_row_i2c_t> build_i2c_rows(const DecodeRecordList& records, const event_value_fn& value);

// The printed column widths of the PDF table: ratio * 430 / sum of ratios (0 for a zero sum).
std::vector<std::uint16_t> printed_column_widths(const std::uint16_t* ratios, std::uint16_t count);
