// The rows of the MIL-STD-1553, FlexRay, CAN XL, ARINC 429, 1-Wire, I2S, TDM, LIN, SENT and
// I3C lists, one table per list. Records lie one after another, record k from sample 10k to
// 10k+9; a row is written "number|start-end|cell|cell|...", a red cell ending in "*".
#include "plugins/decode/DecodeFieldValues.h"
#include "ui/10_3_inch/decode/decode_event_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct F {
    int code;
    std::uint32_t data = 0;
    bool flag = false;
};

DecodeRecordList stream(const std::vector<F>& fields) {
    DecodeRecordList out;
    std::uint32_t t = 0;
    for (const F& f : fields) {
        DecodeRecord r{};
        std::memcpy(r.marker, DECODE_MARKER, 3);
        r.code_flag = static_cast<std::uint8_t>(f.code | (f.flag ? 0x80 : 0));
        r.start = t;
        r.data = f.data;
        r.end = t + 9;
        out.push_back(r);
        t += 10;
    }
    return out;
}

std::string hex_value(int, std::uint32_t data) {
    char buf[32];
    format_decode_value(buf, data, sizeof buf, 2, 8);
    return buf;
}

std::string text(const kas_color_data_str_t& c) { return c.text + (c.color == EVENT_CELL_RED ? "*" : ""); }

template <class Row>
std::string head(const Row& r) {
    return r.number + "|" + std::to_string(r.start) + "-" + std::to_string(r.end);
}

template <class Row, class Cells>
std::vector<std::string> render(const std::vector<Row>& rows, Cells cells) {
    std::vector<std::string> out;
    for (const Row& r : rows) {
        std::string s = head(r);
        for (const kas_color_data_str_t* c : cells(r))
            s += "|" + text(*c);
        out.push_back(s);
    }
    return out;
}

std::vector<F> cat(std::vector<std::vector<F>> parts) {
    std::vector<F> out;
    for (auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::vector<F> counting(int code, int n) {
    std::vector<F> v;
    for (int i = 0; i < n; ++i)
        v.push_back({code, static_cast<std::uint32_t>(i & 0xFF)});
    return v;
}
std::string joined(int n) {
    std::string s;
    char b[8];
    for (int i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02X ", i & 0xFF);
        s += b;
    }
    return s;
}

struct Case {
    const char* name;
    std::vector<F> fields;
    std::vector<std::string> rows;
};

template <class Build, class Cells>
void check(const std::vector<Case>& cases, Build build, Cells cells) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render(build(stream(c.fields)), cells), c.rows);
    }
}

using Cells = std::vector<const kas_color_data_str_t*>;

TEST(ProtocolRows, Mil1553OneRowPerField) {
    check({{"command word, then a data word around skipped codes",
            {{98}, {101, 5}, {102, 1}, {103, 3}, {104, 2}, {105, 1}, {0}, {100}, {107, 0x34}, {120}, {105, 0}},
            {"1|0-9|Cmd||", "2|10-19|RTAddr|0x05|", "3|20-29|T/R|0x01|", "4|30-39|SubAddr|0x03|",
             "5|40-49|Word Count|0x02|", "6|50-59|Parity|Par(1)|", "7|70-79|Data||", "8|80-89||0x34|",
             "9|100-109|Parity|Par|"}},
           {"status word and its bits", {{99}, {106, 4}, {108}}, {"1|0-9|Status||", "2|10-19|StuBits|0x04|", "3|20-29|C/S||"}}},
          [](const DecodeRecordList& r) { return build_1553_rows(r, hex_value); },
          [](const event_row_1553_t& r) { return Cells{&r.label, &r.value, &r.spare}; });
}

TEST(ProtocolRows, FlexRayOneRowPerFrame) {
    check({{"a frame; bytes before the first TSS nowhere",
            {{2, 0x99}, {16}, {18, 1}, {10, 5}, {19, 3}, {20, 0x7F}, {21, 2}, {2, 0x12}, {2, 0x34}, {2, 0x56}, {25}, {22, 0xAB}},
            {"1|10-119|0x01|0x05|0x03|0x7F|0x02|12 34 56 |0xAB|"}},
           {"wrong CRCs red; a last frame without CID keeps its bytes",
            {{16}, {26, 0x11}, {2, 1}, {2, 2}, {27, 0x22}, {24, 0x33}},
            {"1|0-59||||0x11*||01 02 |0x22*|0x33"}},
           {"254 bytes shown, 255 give Error",
            cat({{{16}}, counting(2, 254), {{25}, {16}}, counting(2, 255), {{25}}}),
            {"1|0-2559||||||" + joined(254) + "||", "2|2560-5129||||||Error||"}},
           {"a new TSS drops the bytes of a frame without CID",
            {{16}, {2, 1}, {16}, {2, 2}, {25}},
            {"1|0-19||||||||", "2|20-49||||||02 ||"}}},
          [](const DecodeRecordList& r) { return build_flexray_rows(r, hex_value); },
          [](const event_row_flexray_t& r) {
              return Cells{&r.indicators, &r.frame_id, &r.payload_length,
                           &r.header_crc, &r.cycle_count, &r.data, &r.frame_crc, &r.extra};
          });
}

TEST(ProtocolRows, CanXlCompleteFramesOnly) {
    const std::vector<F> frame = {{1}, {2, 0x12}, {4, 1}, {5, 3}, {7, 2}, {8, 0x1F}, {9, 4}, {10, 0xAA},
                                  {11, 1}, {11, 2}, {11, 3}, {44, 0x55}, {13, 0}, {14}};
    check({{"a full frame", frame, {"1|0-139|0x12|0x01|0x03|0x02|0x1F|0x04|0xAA|0x01 0x02 0x03|0x55|ACK"}},
           {"not acknowledged; an error mark reddens the frame, not the next one",
            {{1}, {2, 1}, {15}, {13, 1}, {14}, {16}, {1}, {3, 2}, {14}},
            {"1|0-49|0x01*|*|*|*|*|*|*|*|*|ACK*", "2|60-89|0x02|||||||||"}},
           {"fields before a start and a lone end add nothing; a missing end merges two frames",
            {{2, 9}, {14}, {1}, {2, 1}, {1}, {2, 2}, {14}},
            {"1|20-69|0x01 0x02|||||||||"}},
           {"code 0 ends the list", {{1}, {2, 1}, {14}, {0}, {1}, {2, 2}, {14}}, {"1|0-29|0x01|||||||||"}},
           {"an unknown code ends the list; an open frame is not listed", {{1}, {2, 1}, {14}, {1}, {40}, {14}},
            {"1|0-29|0x01|||||||||"}}},
          [](const DecodeRecordList& r) { return build_can_xl_rows(r, hex_value); },
          [](const event_row_can_xl_t& r) {
              return Cells{&r.id, &r.sdt, &r.dlc, &r.sbc, &r.pcrc, &r.vcid, &r.af, &r.data, &r.crc, &r.ack};
          });
}

TEST(ProtocolRows, Arinc429OneRowPerWord) {
    check({{"a word, a word with a parity error, fields before the first label dropped",
            {{2, 3}, {1, 0x10}, {2, 1}, {3, 0x55}, {4, 2}, {5, 0}, {1, 0x11}, {5, 1}, {1, 0x12}},
            {"1|10-59|0x10|0x01|0x55|0x02|", "2|60-79|0x11||||Parity", "3|80-89|0x12||||"}},
           {"code 0 ends the list", {{1, 1}, {0}, {1, 2}}, {"1|0-9|0x01||||"}}},
          [](const DecodeRecordList& r) { return build_arinc429_rows(r, hex_value); },
          [](const event_row_arinc429_t& r) { return Cells{&r.label, &r.sdi, &r.data, &r.ssm, &r.error}; });
}

TEST(ProtocolRows, OneWireOneRowPerTransaction) {
    check({{"presence without reset opens nothing; bytes joined; a second presence ignored",
            {{2}, {8, 9}, {1}, {2}, {8, 1}, {2}, {8, 2}, {8, 3}, {3, 0xCC}, {1}},
            {"1|30-99|0xCC|||||0x01 0x02 0x03"}},
           {"an error reddens its row only; the last open transaction is not listed",
            {{1}, {2}, {7, 0xBE}, {9}, {1}, {9}, {2}, {4, 0x28}, {1}, {2}, {8, 4}},
            {"1|10-49|*|*|*|*|0xBE*|*", "2|60-89||0x28||||"}}},
          [](const DecodeRecordList& r) { return build_1_wire_rows(r, hex_value); },
          [](const event_row_1_wire_t& r) {
              return Cells{&r.bytes[0], &r.bytes[1], &r.bytes[2], &r.bytes[3], &r.bytes[4], &r.bytes[5]};
          });
}

TEST(ProtocolRows, I2sAndTdm) {
    check({{"a foreign code ends the list", {{32, 1}, {33, 2}, {2, 9}, {32, 3}}, {"1|0-9|Left|0x01", "2|10-19|Right|0x02"}}},
          [](const DecodeRecordList& r) { return build_i2s_rows(r, hex_value); },
          [](const event_row_i2s_t& r) { return Cells{&r.channel, &r.value}; });
    check({{"slots before the first start join row 1; a frame ends at the next start",
            {{36, 0xA}, {37, 0xB}, {35, 1}, {36, 2}, {2, 7}, {37, 3}, {35, 4}, {36, 5}},
            {"1|20-69|0A 0B 01 02 03 ", "2|60-79|04 05 "}},
           {"70 slots give 64 values", cat({{{35, 0}}, counting(36, 69)}), {"1|0-699|00 " + joined(63)}}},
          [](const DecodeRecordList& r) { return build_tdm_rows(r, hex_value); },
          [](const event_row_tdm_t& r) { return Cells{&r.values}; });
}

TEST(ProtocolRows, LinOneRowPerBreakOrWakeup) {
    check({{"eight bytes shown",
            cat({{{12}, {13, 0x55}, {10, 0x10}}, counting(2, 8), {{14, 0xAA}}}),
            {"1|0-119|0x10|" + joined(8) + "|0xAA|0x55"}},
           {"nine bytes give Error; wrong checksum and sync marked",
            cat({{{12}, {28, 0x54}}, counting(2, 9), {{15, 0xAB}}}),
            {"1|0-119|Break|Error|Error:0xAB|0x54(error)"}},
           {"a wakeup row; bytes of an unfinished frame appear nowhere else",
            {{11}, {12}, {2, 1}, {2, 2}, {12}, {10, 0x20}, {2, 3}, {14, 0x01}},
            {"1|0-9|Wakeup|||", "2|10-19|Break|||", "3|40-79|0x20|03 |0x01|"}},
           {"a cut frame keeps its bytes up to the last record", {{12}, {13, 0x55}, {2, 1}, {2, 2}, {99}},
            {"1|0-49|Break|01 02 ||0x55"}}},
          [](const DecodeRecordList& r) { return build_lin_rows(r, hex_value); },
          [](const event_row_lin_t& r) { return Cells{&r.id, &r.data, &r.checksum, &r.sync}; });
}

TEST(ProtocolRows, SentFastAndSlowMessages) {
    auto cells = [](const event_row_sent_t& r) { return Cells{&r.status, &r.id, &r.data, &r.crc, &r.error}; };
    check({{"six nibbles shown, seven give Error",
            cat({{{13}, {117, 1}}, counting(2, 6), {{7, 3}, {13}}, counting(2, 7), {{7, 4}, {4, 1}}}),
            {"1|0-89|0x01||00 01 02 03 04 05 |0x03|", "2|90-189|||Error|0x04|0x01"}},
           {"two syncs give two rows; a message without CRC keeps its nibbles",
            {{13}, {13}, {2, 1}, {2, 2}, {2, 3}, {13}, {2, 4}, {118}},
            {"1|0-9|||||", "2|10-49|||01 02 03 ||", "3|50-79|||04 ||"}}},
          [](const DecodeRecordList& r) { return build_sent_rows(r, hex_value, false); }, cells);
    check({{"CRC, data, identifier, CRC give two rows", {{121, 1}, {120, 0x42}, {119, 2}, {121, 3}},
            {"1|0-29||0x02|0x42|0x01|", "2|30-39||||0x03|"}},
           {"identifier, data, CRC twice; syncs move the end only",
            {{124, 1}, {123, 2}, {122, 3}, {13}, {127, 4}, {126, 5}, {125, 6}},
            {"1|0-39||0x01|0x02|0x03|", "2|40-69||0x04|0x05|0x06|"}}},
          [](const DecodeRecordList& r) { return build_sent_rows(r, hex_value, true); }, cells);
}

TEST(ProtocolRows, I3cTransfers) {
    check({{"address and ACK; transition bits bracketed, a flagged one red",
            {{3}, {1, 0x50}, {3, 0}, {7, 1}, {5, 0}, {7, 2}, {5, 1, true}, {2, 0x51}, {3, 0}, {3, 1}},
            {"1|10-29|0x50[W]|0x00||||0x01[0x00] 0x02[0x01]*|", "2|70-99|0x51[R]|0x00 0x01|||||"}},
           {"CCC with its bit; a bit after an ACK changes nothing; no ACK leaves the end at 0",
            {{1, 0x7E}, {3, 0}, {6, 0}, {4, 0x06}, {5, 1}, {1, 0x10}},
            {"1|0-19|0x7E[W]|0x00|0x06[0x01]||||", "2|50-0|0x10[W]||||||"}},
           {"a foreign code ends the list", {{1, 0x50}, {3, 0}, {16}, {1, 0x51}, {3, 0}}, {"1|0-19|0x50[W]|0x00|||||"}},
           {"HDR traffic: addresses join the command cell until the CRC; later SDR transfers get rows",
            {{1, 0x7E}, {3, 0}, {9, 1}, {10, 0x20}, {11, 1}, {12, 1}, {8, 0x22}, {7, 0xAB}, {12, 2, true},
             {2, 0x33}, {13, 0xC}, {14, 0x1F}, {1, 0x50}, {3, 0}},
            {"1|0-19|0x7E[W]|0x00||0x22|0x20[0x01] 0x33|0xAB[0x02]*|0x1F", "2|120-139|0x50[W]|0x00|||||"}}},
          [](const DecodeRecordList& r) { return build_i3c_rows(r, hex_value); },
          [](const event_row_i3c_t& r) {
              return Cells{&r.address, &r.ack, &r.ccc, &r.hdr_address, &r.hdr_command, &r.data, &r.crc};
          });
}

} // namespace
