// Rows of the word- and frame-oriented lists: MIL-STD-1553, FlexRay, CAN XL, ARINC 429, 1-Wire.
//
// Field codes used here (DecodeFieldValues.cpp has their labels and widths):
//   MIL-STD-1553  98 command, 99 status, 100 data word (syncs), 101 RT address, 102 T/R,
//                 103 subaddress, 104 word count, 105 parity (data != 0: set), 106 status
//                 bits, 107 data value, 108 command or status
//   FlexRay       16 TSS (opens a frame), 18 indicators, 10 frame ID, 19 payload length,
//                 20 / 26 header CRC (26: wrong), 21 cycle count, 2 payload byte, 25 CID (ends
//                 the payload), 22 / 27 frame CRC (27: wrong), 24 DTS
//   CAN XL        0 end, 1 SOF, 2 / 3 identifier, 4 SDT, 5 / 6 DLC, 7 SBC, 8 PCRC, 9 VCID,
//                 10 AF, 11 data byte, 12 / 44 / 76 / 108 CRC, 13 ACK (data != 0: not
//                 acknowledged), 14 EOF, 15..18 error marks
//   ARINC 429     1 label (opens a word), 2 SDI, 3 data, 4 SSM, 5 parity (data != 0: error),
//                 6 error
//   1-Wire        1 reset, 2 presence, 3..8 the six byte fields, 9 error
#include "ui/10_3_inch/decode/decode_event_cells.h"

#include <array>

namespace {

using event_cells::join;
using event_cells::open_row;
using event_cells::white;

constexpr int M1553_FIRST = 98, M1553_LAST = 108, M1553_PARITY = 105;

struct Field1553 {
    const char* label;
    bool has_value;
};
constexpr Field1553 k1553Fields[] = {
    {"Cmd", false},   {"Status", false}, {"Data", false},    {"RTAddr", true},
    {"T/R", true},    {"SubAddr", true}, {"Word Count", true}, {"Parity", false},
    {"StuBits", true}, {"", true}, // 107: the data word's value, unlabelled
    {"C/S", false},
};

enum FlexRay : int {
    FR_DATA = 2, FR_ID = 10, FR_TSS = 16, FR_INDICATORS = 18, FR_LENGTH = 19, FR_HCRC = 20, FR_CYCLE = 21,
    FR_CRC = 22, FR_DTS = 24, FR_CID = 25, FR_HCRC_BAD = 26, FR_CRC_BAD = 27
};

enum CanXl : int {
    XL_END = 0, XL_SOF = 1, XL_ID = 2, XL_EXT_ID = 3, XL_SDT = 4, XL_DLC = 5, XL_DLC_XL = 6, XL_SBC = 7, XL_PCRC = 8,
    XL_VCID = 9, XL_AF = 10, XL_DATA = 11, XL_CRC = 12, XL_ACK = 13, XL_EOF = 14, XL_ERROR_FIRST = 15,
    XL_ERROR_LAST = 18
};

enum Arinc : int { AR_LABEL = 1, AR_SDI = 2, AR_DATA = 3, AR_SSM = 4, AR_PARITY = 5, AR_ERROR = 6 };
enum OneWire : int { OW_RESET = 1, OW_PRESENCE = 2, OW_FIRST_BYTE = 3, OW_LAST_BYTE = 8, OW_ERROR = 9 };

kas_color_data_str_t* can_xl_cell(event_row_can_xl_t& row, int code) {
    if (code > XL_ERROR_LAST && (code & 31) == XL_CRC)
        return &row.crc; // the wider CRC variants
    switch (code) {
    case XL_ID:
    case XL_EXT_ID: return &row.id;
    case XL_SDT: return &row.sdt;
    case XL_DLC:
    case XL_DLC_XL: return &row.dlc;
    case XL_SBC: return &row.sbc;
    case XL_PCRC: return &row.pcrc;
    case XL_VCID: return &row.vcid;
    case XL_AF: return &row.af;
    case XL_DATA: return &row.data;
    case XL_CRC: return &row.crc;
    default: return nullptr;
    }
}

} // namespace

std::vector<event_row_1553_t> build_1553_rows(const DecodeRecordList& records, const event_value_fn& value) {
    std::vector<event_row_1553_t> rows;
    for (const DecodeRecord& r : records) {
        const int c = r.code();
        if (c < M1553_FIRST || c > M1553_LAST)
            continue;
        auto row = open_row<event_row_1553_t>(rows.size(), r);
        const Field1553& f = k1553Fields[c - M1553_FIRST];
        row.label = white(f.label);
        if (c == M1553_PARITY)
            row.value = white(r.data != 0 ? "Par(1)" : "Par");
        else if (f.has_value)
            row.value = white(value(c, r.data));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<event_row_flexray_t> build_flexray_rows(const DecodeRecordList& records, const event_value_fn& value) {
    std::vector<event_row_flexray_t> rows;
    std::string collected;
    int count = 0;
    auto data_byte = [&](const DecodeRecord& r) {
        if (count <= FLEXRAY_MAX_DATA - 1)
            collected += strip_hex_prefix(value(FR_DATA, r.data)) + " ";
        ++count;
    };
    for (const DecodeRecord& r : records) {
        const int c = r.code();
        if (c == FR_TSS) {
            rows.push_back(open_row<event_row_flexray_t>(rows.size(), r));
            collected.clear();
            count = 0;
            continue;
        }
        if (rows.empty()) {
            if (c == FR_DATA)
                data_byte(r);
            continue;
        }
        event_row_flexray_t& row = rows.back();
        row.end = r.end;
        switch (c) {
        case FR_INDICATORS: row.indicators = white(value(c, r.data)); break;
        case FR_ID: row.frame_id = white(value(c, r.data)); break;
        case FR_LENGTH: row.payload_length = white(value(c, r.data)); break;
        case FR_CYCLE: row.cycle_count = white(value(c, r.data)); break;
        case FR_DTS: row.extra = white(value(c, r.data)); break;
        case FR_HCRC: row.header_crc = white(value(c, r.data)); break;
        case FR_HCRC_BAD: row.header_crc = {value(c, r.data), EVENT_CELL_RED}; break;
        case FR_CRC: row.frame_crc = white(value(c, r.data)); break;
        case FR_CRC_BAD: row.frame_crc = {value(c, r.data), EVENT_CELL_RED}; break;
        case FR_DATA: data_byte(r); break;
        case FR_CID:
            row.data = white(count > FLEXRAY_MAX_DATA ? "Error" : collected);
            collected.clear();
            count = 0;
            break;
        default: break;
        }
    }
    // A last frame without its CID keeps the bytes it carried.
    if (!rows.empty() && !collected.empty())
        rows.back().data = white(collected);
    return rows;
}

std::vector<event_row_can_xl_t> build_can_xl_rows(const DecodeRecordList& records, const event_value_fn& value) {
    std::vector<event_row_can_xl_t> rows;
    event_row_can_xl_t work;
    bool open = false;
    auto cells = [](event_row_can_xl_t& row) {
        return std::array<kas_color_data_str_t*, 10>{&row.id,   &row.sdt, &row.dlc,  &row.sbc, &row.pcrc,
                                                     &row.vcid, &row.af,  &row.data, &row.crc, &row.ack};
    };
    for (const DecodeRecord& r : records) {
        const int c = r.code();
        if (c == XL_END)
            break;
        if (c == XL_SOF) {
            if (!open) {
                work = open_row<event_row_can_xl_t>(rows.size(), r);
                open = true;
            }
            continue;
        }
        if (kas_color_data_str_t* cell = can_xl_cell(work, c)) {
            if (open)
                join(*cell, value(c, r.data));
            continue;
        }
        if (c == XL_ACK) {
            if (open)
                work.ack = {"ACK", r.data != 0 ? EVENT_CELL_RED : EVENT_CELL_WHITE};
        } else if (c == XL_EOF) {
            if (open) {
                work.end = r.end;
                rows.push_back(work);
                open = false;
            }
        } else if (c >= XL_ERROR_FIRST && c <= XL_ERROR_LAST) {
            for (kas_color_data_str_t* cell : cells(work))
                cell->color = EVENT_CELL_RED;
        } else {
            break;
        }
    }
    return rows;
}

std::vector<event_row_arinc429_t> build_arinc429_rows(const DecodeRecordList& records, const event_value_fn& value) {
    std::vector<event_row_arinc429_t> rows;
    for (const DecodeRecord& r : records) {
        const int c = r.code();
        if (c < AR_LABEL || c > AR_ERROR)
            break;
        if (c == AR_LABEL) {
            auto row = open_row<event_row_arinc429_t>(rows.size(), r);
            row.label = white(value(c, r.data));
            rows.push_back(std::move(row));
            continue;
        }
        if (rows.empty())
            continue;
        event_row_arinc429_t& row = rows.back();
        row.end = r.end;
        switch (c) {
        case AR_SDI: row.sdi = white(value(c, r.data)); break;
        case AR_DATA: row.data = white(value(c, r.data)); break;
        case AR_SSM: row.ssm = white(value(c, r.data)); break;
        case AR_PARITY: row.error = white(r.data != 0 ? "Parity" : ""); break;
        default: row.error = white(value(c, r.data)); break;
        }
    }
    return rows;
}

std::vector<event_row_1_wire_t> build_1_wire_rows(const DecodeRecordList& records, const event_value_fn& value) {
    std::vector<event_row_1_wire_t> rows;
    event_row_1_wire_t work;
    bool armed = false, open = false;
    for (const DecodeRecord& r : records) {
        const int c = r.code();
        if (c < OW_RESET || c > OW_ERROR)
            break;
        switch (c) {
        case OW_RESET:
            if (open) {
                work.end = r.end;
                rows.push_back(work);
            }
            open = false;
            armed = true;
            break;
        case OW_PRESENCE:
            if (armed && !open) {
                work = open_row<event_row_1_wire_t>(rows.size(), r);
                open = true;
            }
            break;
        case OW_ERROR:
            for (kas_color_data_str_t& cell : work.bytes)
                cell.color = EVENT_CELL_RED;
            break;
        default:
            if (open)
                join(work.bytes[c - OW_FIRST_BYTE], value(c, r.data));
            break;
        }
    }
    return rows;
}
