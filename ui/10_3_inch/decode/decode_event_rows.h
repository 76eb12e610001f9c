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
#include "plugins/decode/DecodeRecordStore.h"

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

// The lists of the remaining protocols (field codes in decode_event_rows_frames.cpp and
// decode_event_rows_serial.cpp). Each row's cells start empty and white.

struct event_row_1553_t {
    std::string number;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    kas_color_data_str_t label, value, spare; // spare stays empty
};

struct event_row_flexray_t {
    std::string number;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    kas_color_data_str_t indicators, frame_id, payload_length, header_crc, cycle_count, data, frame_crc, extra;
};

struct event_row_can_xl_t {
    std::string number;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    kas_color_data_str_t id, sdt, dlc, sbc, pcrc, vcid, af, data, crc, ack;
};

struct event_row_arinc429_t {
    std::string number;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    kas_color_data_str_t label, sdi, data, ssm, error;
};

// The six byte fields of a transaction: ROM command, family code, ID, ID CRC, device
// command, data.
struct event_row_1_wire_t {
    std::string number;
    std::uint32_t start = 0; // the presence pulse
    std::uint32_t end = 0;   // the end of the closing reset pulse
    kas_color_data_str_t bytes[6];
};

struct event_row_i2s_t {
    std::string number;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    kas_color_data_str_t channel, value;
};

struct event_row_tdm_t {
    std::string number;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    kas_color_data_str_t values;
};

struct event_row_lin_t {
    std::string number;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    kas_color_data_str_t id, data, checksum, sync;
};

struct event_row_sent_t {
    std::string number;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    kas_color_data_str_t status, id, data, crc, error;
};

struct event_row_i3c_t {
    std::string number;
    std::uint32_t start = 0;
    std::uint32_t end = 0; // the last acknowledge's end; 0 until one arrives
    kas_color_data_str_t address, ack, ccc, hdr_address, hdr_command, data, crc;
};

// One row per MIL-STD-1553 field (98..108); other codes are skipped unnumbered.
std::vector<event_row_1553_t> build_1553_rows(const DecodeRecordList& records, const event_value_fn& value);
// One row per FlexRay frame from its TSS; a payload of more than 254 bytes shows "Error".
std::vector<event_row_flexray_t> build_flexray_rows(const DecodeRecordList& records, const event_value_fn& value);
constexpr int FLEXRAY_MAX_DATA = 254;
// One row per complete CAN XL frame (start to end of frame); code 0 or an unknown code ends
// the list.
std::vector<event_row_can_xl_t> build_can_xl_rows(const DecodeRecordList& records, const event_value_fn& value);
// One row per ARINC 429 word from its label.
std::vector<event_row_arinc429_t> build_arinc429_rows(const DecodeRecordList& records, const event_value_fn& value);
// One row per 1-Wire transaction from a presence pulse after a reset to the next reset.
std::vector<event_row_1_wire_t> build_1_wire_rows(const DecodeRecordList& records, const event_value_fn& value);
// One row per left or right sample, up to the first record of another code.
std::vector<event_row_i2s_t> build_i2s_rows(const DecodeRecordList& records, const event_value_fn& value);
// One row per TDM frame from its first slot; at most 64 slot values per row.
std::vector<event_row_tdm_t> build_tdm_rows(const DecodeRecordList& records, const event_value_fn& value);
constexpr int TDM_MAX_SLOTS = 64;
// One row per LIN break or wakeup; more than 8 data bytes before the checksum show "Error".
std::vector<event_row_lin_t> build_lin_rows(const DecodeRecordList& records, const event_value_fn& value);
constexpr int LIN_MAX_DATA = 8;
// One row per SENT message: fast-channel messages from their sync pulse (more than 6 data
// nibbles show "Error"), or slow-channel serial messages (slow: the bus's message selection
// is not 0).
std::vector<event_row_sent_t> build_sent_rows(const DecodeRecordList& records, const event_value_fn& value, bool slow);
constexpr int SENT_MAX_NIBBLES = 6;
// One row per addressed I3C transfer. An HDR command starts HDR traffic, whose addresses join
// the row's HDR command cell; the HDR CRC that ends the transfer ends it, so a later address
// opens a row again.
std::vector<event_row_i3c_t> build_i3c_rows(const DecodeRecordList& records, const event_value_fn& value);
// "[value]" appended to the cell the previous record's code chooses (SDR: 4 the CCC cell, 7
// the data cell; HDR: 7 the data cell, 11 the HDR command cell); a set flag reddens that
// cell. Other previous codes append nothing.
void append_bracketed_sdr(event_row_i3c_t& row, int previous_code, const std::string& value, bool flag);
void append_bracketed_hdr(event_row_i3c_t& row, int previous_code, const std::string& value, bool flag);

// The printed column widths of the PDF table: ratio * 430 / sum of ratios (0 for a zero sum).
std::vector<std::uint16_t> printed_column_widths(const std::uint16_t* ratios, std::uint16_t count);
