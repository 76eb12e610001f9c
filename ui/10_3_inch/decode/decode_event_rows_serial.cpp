// Rows of the sample- and message-oriented lists: I2S, TDM, LIN, SENT, I3C.
//
// Field codes used here (DecodeFieldValues.cpp has their labels and widths):
//   I2S    32 left, 33 right sample; TDM: 34..97 slot samples, 35 opens a frame
//   LIN    12 break, 11 wakeup (each opens a row), 13 sync, 28 sync in error, 10 protected
//          identifier, 2 data byte, 14 checksum, 15 checksum in error
//   SENT   13 sync pulse, 117 status and communication, 5 / 119 / 124 / 127 identifier,
//          2 / 120 / 123 / 126 data, 7 / 121 / 122 / 125 CRC, 4 error
//   I3C    1 / 2 address of a write / read (each opens a transfer), 3 ACK, 4 CCC, 5 / 6
//          transition bit (flag: wrong), 7 data byte, 8 HDR target address, 9 HDR preamble,
//          10 HDR command, 11 HDR parity-adjust bit, 12 HDR parity (flag: wrong), 13 HDR CRC
//          token, 14 HDR CRC, 15 not supported; anything else ends the list
#include "ui/10_3_inch/decode/decode_event_cells.h"

namespace {

using event_cells::join;
using event_cells::open_row;
using event_cells::white;

void bracket(kas_color_data_str_t& cell, const std::string& text, bool flag) {
    cell.text += "[" + text + "]";
    if (flag)
        cell.color = EVENT_CELL_RED;
}

constexpr int I2S_LEFT = 32, I2S_RIGHT = 33, TDM_FIRST = 34, TDM_LAST = 97, TDM_FRAME = 35;

enum Lin : int {
    LIN_DATA = 2, LIN_PID = 10, LIN_WAKEUP = 11, LIN_BREAK = 12, LIN_SYNC = 13, LIN_CHECKSUM = 14,
    LIN_CHECKSUM_BAD = 15, LIN_SYNC_BAD = 28
};

enum class SentRole { none, sync, status, identifier, data, crc, error };

SentRole sent_role(int code) {
    switch (code) {
    case 13: return SentRole::sync;
    case 117: return SentRole::status;
    case 5:
    case 119:
    case 124:
    case 127: return SentRole::identifier;
    case 2:
    case 120:
    case 123:
    case 126: return SentRole::data;
    case 7:
    case 121:
    case 122:
    case 125: return SentRole::crc;
    case 4: return SentRole::error;
    default: return SentRole::none;
    }
}

enum I3c : int {
    I3C_ADDR_W = 1, I3C_ADDR_R = 2, I3C_ACK = 3, I3C_CCC = 4, I3C_TBIT_W = 5, I3C_TBIT_R = 6, I3C_DATA = 7,
    I3C_HDR_ADDR = 8, I3C_HDR_CMD = 10, I3C_HDR_PARITY_ADJUST = 11, I3C_HDR_PARITY = 12, I3C_HDR_CRC = 14,
    I3C_LAST = 15
};

// The data text collected for a message: at most `limit` values (hexadecimal without "0x",
// each followed by a space), every value counted.
struct Collected {
    std::string text;
    int count = 0;
    void add(const std::string& value, int limit) {
        if (count < limit)
            text += strip_hex_prefix(value) + " ";
        ++count;
    }
    void clear() {
        text.clear();
        count = 0;
    }
};

} // namespace

std::vector<event_row_i2s_t> build_i2s_rows(const DecodeRecordList& records, const event_value_fn& value) {
    std::vector<event_row_i2s_t> rows;
    for (const DecodeRecord& r : records) {
        const int c = r.code();
        if (c != I2S_LEFT && c != I2S_RIGHT)
            break;
        auto row = open_row<event_row_i2s_t>(rows.size(), r);
        row.channel = white(c == I2S_RIGHT ? "Right" : "Left");
        row.value = white(value(c, r.data));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<event_row_tdm_t> build_tdm_rows(const DecodeRecordList& records, const event_value_fn& value) {
    std::vector<event_row_tdm_t> rows;
    Collected values;
    for (const DecodeRecord& r : records) {
        const int c = r.code();
        if (c < TDM_FIRST || c > TDM_LAST)
            continue;
        if (c == TDM_FRAME) {
            if (!rows.empty()) {
                rows.back().values = white(values.text);
                rows.back().end = r.end;
                values.clear();
            }
            rows.push_back(open_row<event_row_tdm_t>(rows.size(), r));
        }
        // Slots before the first frame start are the first row's first values.
        values.add(value(c, r.data), TDM_MAX_SLOTS);
    }
    if (!rows.empty() && !values.text.empty()) {
        rows.back().values = white(values.text);
        rows.back().end = records.back().end;
    }
    return rows;
}

std::vector<event_row_lin_t> build_lin_rows(const DecodeRecordList& records, const event_value_fn& value) {
    std::vector<event_row_lin_t> rows;
    Collected data;
    for (const DecodeRecord& r : records) {
        const int c = r.code();
        if (c == LIN_BREAK || c == LIN_WAKEUP) {
            auto row = open_row<event_row_lin_t>(rows.size(), r);
            row.id = white(c == LIN_BREAK ? "Break" : "Wakeup");
            rows.push_back(std::move(row));
            data.clear(); // a frame's row shows only its own bytes
            continue;
        }
        if (c == LIN_DATA) {
            data.add(value(c, r.data), LIN_MAX_DATA);
            continue;
        }
        if (rows.empty())
            continue;
        event_row_lin_t& row = rows.back();
        switch (c) {
        case LIN_SYNC:
        case LIN_SYNC_BAD:
            row.sync = white(value(c, r.data) + (c == LIN_SYNC_BAD ? "(error)" : ""));
            row.end = r.end;
            break;
        case LIN_PID:
            row.id = white(value(c, r.data));
            row.end = r.end;
            break;
        case LIN_CHECKSUM:
        case LIN_CHECKSUM_BAD:
            row.checksum = white((c == LIN_CHECKSUM_BAD ? "Error:" : "") + value(c, r.data));
            row.data = white(data.count > LIN_MAX_DATA ? "Error" : data.text);
            data.clear();
            row.end = r.end;
            break;
        default: break;
        }
    }
    // A frame cut off after its bytes keeps them, up to the last record.
    if (!rows.empty() && !data.text.empty()) {
        rows.back().data = white(data.text);
        rows.back().end = records.back().end;
    }
    return rows;
}

std::vector<event_row_sent_t> build_sent_rows(const DecodeRecordList& records, const event_value_fn& value,
                                              bool slow) {
    std::vector<event_row_sent_t> rows;
    Collected data;
    for (const DecodeRecord& r : records) {
        const int c = r.code();
        auto open = [&] { rows.push_back(open_row<event_row_sent_t>(rows.size(), r)); };
        switch (sent_role(c)) {
        case SentRole::sync:
            if (!slow) {
                // The previous message ended without its CRC: its nibbles stay with it.
                if (!rows.empty() && !data.text.empty())
                    rows.back().data = white(data.text);
                if (!rows.empty())
                    data.clear();
                open();
            }
            break;
        case SentRole::status:
            if (!rows.empty())
                rows.back().status = white(value(c, r.data));
            break;
        case SentRole::identifier:
            if (slow && (rows.empty() || !rows.back().id.text.empty()))
                open();
            if (!rows.empty())
                rows.back().id = white(value(c, r.data));
            break;
        case SentRole::data:
            if (slow) {
                if (!rows.empty())
                    rows.back().data = white(value(c, r.data));
                ++data.count;
            } else {
                data.add(value(c, r.data), SENT_MAX_NIBBLES);
            }
            break;
        case SentRole::crc:
            if (slow) {
                if (rows.empty() || !rows.back().crc.text.empty())
                    open();
                rows.back().crc = white(value(c, r.data));
            } else if (!rows.empty()) {
                rows.back().crc = white(value(c, r.data));
                rows.back().data = white(data.count > SENT_MAX_NIBBLES ? "Error" : data.text);
                data.clear();
            }
            break;
        case SentRole::error:
            if (!rows.empty())
                rows.back().error = white(value(c, r.data));
            break;
        case SentRole::none: break;
        }
        if (!rows.empty())
            rows.back().end = r.end;
    }
    if (!rows.empty() && !data.text.empty()) {
        rows.back().data = white(data.text);
        rows.back().end = records.back().end;
    }
    return rows;
}

void append_bracketed_sdr(event_row_i3c_t& row, int previous_code, const std::string& value, bool flag) {
    if (previous_code == I3C_CCC)
        bracket(row.ccc, value, flag);
    else if (previous_code == I3C_DATA)
        bracket(row.data, value, flag);
}

void append_bracketed_hdr(event_row_i3c_t& row, int previous_code, const std::string& value, bool flag) {
    if (previous_code == I3C_DATA)
        bracket(row.data, value, flag);
    else if (previous_code == I3C_HDR_PARITY_ADJUST)
        bracket(row.hdr_command, value, flag);
}

std::vector<event_row_i3c_t> build_i3c_rows(const DecodeRecordList& records, const event_value_fn& value) {
    std::vector<event_row_i3c_t> rows;
    bool hdr = false;
    int previous = -1;
    for (const DecodeRecord& r : records) {
        const int c = r.code();
        if (c < I3C_ADDR_W || c > I3C_LAST)
            break;
        const int before = previous;
        previous = c;
        if (c == I3C_ADDR_W || c == I3C_ADDR_R) {
            if (hdr && !rows.empty()) {
                join(rows.back().hdr_command, value(c, r.data));
                continue;
            }
            auto row = open_row<event_row_i3c_t>(rows.size(), r);
            row.end = 0;
            row.address = white(value(c, r.data) + (c == I3C_ADDR_W ? "[W]" : "[R]"));
            rows.push_back(std::move(row));
            continue;
        }
        if (rows.empty())
            continue;
        event_row_i3c_t& row = rows.back();
        switch (c) {
        case I3C_ACK:
            join(row.ack, value(c, r.data));
            row.end = r.end;
            break;
        case I3C_CCC: join(row.ccc, value(c, r.data)); break;
        case I3C_TBIT_W:
        case I3C_TBIT_R: append_bracketed_sdr(row, before, value(c, r.data), r.flag()); break;
        case I3C_DATA: join(row.data, value(c, r.data)); break;
        case I3C_HDR_ADDR: join(row.hdr_address, value(c, r.data)); break;
        case I3C_HDR_CMD:
            join(row.hdr_command, value(c, r.data));
            hdr = true;
            break;
        case I3C_HDR_PARITY: append_bracketed_hdr(row, before, value(c, r.data), r.flag()); break;
        case I3C_HDR_CRC:
            join(row.crc, value(c, r.data));
            hdr = false; // the CRC word ends the HDR-DDR transfer
            break;
        default: break; // preamble, parity-adjust bit, CRC token, not supported
        }
    }
    return rows;
}
