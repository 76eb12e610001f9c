#include "ui/10_3_inch/decode/decode_event_rows.h"

#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeFieldValues.h"
#include "ui/10_3_inch/decode/decode_event_cells.h"

#include <cstring>

namespace {

constexpr int I2C_ADDR_WRITE = 0, I2C_ADDR_READ = 1, FIELD_DATA = 2, I2C_ACK = 3;
constexpr int CAN_EXT_ID = 5, CAN_DLC = 6, CAN_CRC = 7, CAN_ERROR_FRAME = 8, CAN_OVERLOAD = 9, CAN_ID = 10,
              CAN_EOF = 29, CAN_ACK = 30, CAN_BIT_ERROR = 31;
constexpr int MAN_FIRST = 109, MAN_LAST = 116;

const char* const kManchesterNames[] = {"Start", "Sync", "Mid1", "Head", "Mid2", "Data", "Mid3", "End"};

using event_cells::white;

kas_color_data_str_t can_ack(std::uint32_t data) {
    return data != 0 ? kas_color_data_str_t{"Nack", EVENT_CELL_RED} : white("Ack");
}

// The walk shared by the CAN and CAN FD lists (their rows differ only in field order).
template <class Row>
std::vector<Row> build_can_like(const DecodeRecordList& records, const event_value_fn& value, int max_data) {
    std::vector<Row> rows;
    const std::size_t n = records.size();
    auto number = [&rows] { return std::to_string(rows.size() + 1); };
    auto stray = [&](const DecodeRecord& r, Row row) {
        if (row.id.text.empty() && row.dlc.text.empty() && row.crc.text.empty() && row.ack.text.empty())
            return;
        row.start = r.start;
        row.end = r.end;
        row.number = number();
        rows.push_back(std::move(row));
    };
    std::size_t i = 0;
    while (i < n) {
        const DecodeRecord& r = records[i];
        const int code = r.code();
        if (code != CAN_ID && code != CAN_EXT_ID) {
            Row row;
            switch (code) {
            case CAN_ERROR_FRAME: row.id = white("Error Frame"); break;
            case CAN_OVERLOAD: row.id = white("Over Frame"); break;
            case CAN_BIT_ERROR: row.id = white("Error"); break;
            case CAN_DLC: row.dlc = white(value(code, r.data)); break;
            case CAN_CRC: row.crc = white(value(code, r.data)); break;
            case CAN_ACK: row.ack = can_ack(r.data); break;
            default: break;
            }
            stray(r, std::move(row));
            ++i;
            continue;
        }
        Row row;
        row.start = r.start;
        row.end = r.end;
        row.number = number();
        row.id = white(value(code, r.data));
        std::string collected;
        int count = 0;
        bool ended = false;
        std::size_t j = i + 1;
        for (; j < n && !ended; ++j) {
            const DecodeRecord& f = records[j];
            row.end = f.end;
            switch (f.code()) {
            case CAN_CRC:
                if (row.dlc.text.empty()) {
                    ended = true;
                    break;
                }
                if (count > max_data)
                    collected = "Data Error";
                row.crc = white(value(CAN_CRC, f.data));
                row.data = white(collected);
                collected.clear();
                count = 0;
                break;
            case CAN_EOF:
                if (!row.dlc.text.empty() && !row.crc.text.empty() && !row.ack.text.empty() && f.data != 0)
                    row.data = white("Remote Frame");
                ended = true;
                break;
            case CAN_ACK: row.ack = can_ack(f.data); break;
            case FIELD_DATA:
                if (row.dlc.text.empty()) {
                    ended = true;
                    break;
                }
                if (count < max_data)
                    collected += strip_hex_prefix(value(FIELD_DATA, f.data)) + " ";
                ++count;
                break;
            case CAN_DLC: row.dlc = white(value(CAN_DLC, f.data)); break;
            default: break;
            }
        }
        // A frame cut off by the end of the records keeps the bytes collected since its
        // last CRC; a frame closed by its end of frame drops them (they never go elsewhere).
        if (!ended && count > 0)
            row.data = white(collected);
        rows.push_back(std::move(row));
        i = j;
    }
    return rows;
}

} // namespace

kas_color_data_str_t event_cell_missing_row() { return {"LOUT", EVENT_CELL_MARK}; }
kas_color_data_str_t event_cell_beyond_filter() { return {"SOUT", EVENT_CELL_MARK}; }
kas_color_data_str_t event_cell_missing_column() { return {"EF", EVENT_CELL_RED}; }

std::string event_value_text(int code, std::uint32_t data, int bus) {
    char buf[32];
    DecodeControl* c = DecodeControl::instance();
    const int format = c ? c->get_dis_format(bus) : 2;
    format_decode_value(buf, data, sizeof buf, format, get_field_bit_width(get_decode_bus(), code, bus));
    return buf;
}

std::string strip_hex_prefix(const std::string& text) {
    return text.find("0x") != std::string::npos && text.size() >= 2 ? text.substr(2) : text;
}

std::vector<event_row_uart_t> build_uart_rows(const DecodeRecordList& records, const event_value_fn& value) {
    std::vector<event_row_uart_t> rows;
    rows.reserve(records.size());
    for (const DecodeRecord& r : records) {
        event_row_uart_t row;
        row.start = r.start;
        row.end = r.end;
        row.number = std::to_string(rows.size() + 1);
        row.value = white(value(r.code(), r.data));
        rows.push_back(std::move(row));
    }
    return rows;
}

const char* manchester_field_name(int code) {
    return code >= MAN_FIRST && code <= MAN_LAST ? kManchesterNames[code - MAN_FIRST] : nullptr;
}

std::vector<event_row_manchester_t> build_manchester_rows(const DecodeRecordList& records,
                                                          const event_value_fn& value) {
    std::vector<event_row_manchester_t> rows;
    for (const DecodeRecord& r : records) {
        const char* name = manchester_field_name(r.code());
        if (!name)
            continue;
        event_row_manchester_t row;
        row.number = std::to_string(rows.size() + 1);
        row.start = r.start;
        row.end = r.end;
        row.field = white(name);
        row.value = white(value(r.code(), r.data));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<event_row_can_t> build_can_rows(const DecodeRecordList& records, const event_value_fn& value) {
    return build_can_like<event_row_can_t>(records, value, CAN_MAX_DATA);
}

std::vector<event_row_can_fd_t> build_can_fd_rows(const DecodeRecordList& records, const event_value_fn& value) {
    return build_can_like<event_row_can_fd_t>(records, value, CAN_FD_MAX_DATA);
}

std::vector<event_row_i2c_t> build_i2c_rows(const DecodeRecordList& records, const event_value_fn& value) {
    std::vector<event_row_i2c_t> rows;
    std::string collected;
    for (const DecodeRecord& r : records) {
        const int code = r.code();
        if (code == I2C_ADDR_WRITE || code == I2C_ADDR_READ) {
            collected.clear();
            event_row_i2c_t row;
            row.start = r.start;
            row.number = std::to_string(rows.size() + 1);
            row.address = white(value(code, r.data));
            row.direction = white(code == I2C_ADDR_WRITE ? "Write" : "Read");
            rows.push_back(std::move(row));
        } else if (code == FIELD_DATA) {
            collected += strip_hex_prefix(value(code, r.data)) + " ";
        } else if (code == I2C_ACK && !rows.empty()) {
            event_row_i2c_t& last = rows.back();
            last.data = white(collected);
            last.ack = r.data != 0 ? white("Ack") : kas_color_data_str_t{"Nack", EVENT_CELL_RED};
            last.end = r.end;
        }
    }
    // Data bytes after the transfer's last acknowledge.
    if (!rows.empty() && !collected.empty())
        rows.back().data = white(collected);
    return rows;
}

std::vector<std::uint16_t> printed_column_widths(const std::uint16_t* ratios, std::uint16_t count) {
    unsigned sum = 0;
    for (std::uint16_t i = 0; i < count; ++i)
        sum += ratios[i];
    std::vector<std::uint16_t> widths(count, 0);
    if (sum == 0)
        return widths;
    for (std::uint16_t i = 0; i < count; ++i)
        widths[i] = static_cast<std::uint16_t>(ratios[i] * 430u / sum);
    return widths;
}
