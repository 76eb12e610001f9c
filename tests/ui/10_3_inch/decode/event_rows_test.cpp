// The event lists' rows from decoder records, one table per protocol family, the printed
// column widths, and the CSV and HTML files the rows are saved as.
#include "plugins/decode/DecodeFieldValues.h"
#include "ui/10_3_inch/decode/decode_event_export.h"
#include "ui/10_3_inch/decode/decode_event_rows.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

DecodeRecord rec(int code, std::uint32_t start, std::uint32_t data, std::uint32_t end, bool flag = false) {
    DecodeRecord r{};
    std::memcpy(r.marker, DECODE_MARKER, 3);
    r.code_flag = static_cast<std::uint8_t>(code | (flag ? 0x80 : 0));
    r.start = start;
    r.data = data;
    r.end = end;
    return r;
}

// Hexadecimal display of 8-bit fields, as the lists get it from a bus in that format.
std::string hex(int, std::uint32_t data) {
    char buf[32];
    format_decode_value(buf, data, sizeof buf, 2, 8);
    return buf;
}

// Records placed one after another, each 10 samples long.
DecodeRecordList stream(const std::vector<std::pair<int, std::uint32_t>>& fields) {
    DecodeRecordList out;
    std::uint32_t t = 0;
    for (const auto& [code, data] : fields) {
        out.push_back(rec(code, t, data, t + 9));
        t += 10;
    }
    return out;
}

enum : int { ID = 10, EXT = 5, DLC = 6, DATA = 2, CRC = 7, ACK = 30, EOFR = 29, EFRAME = 8, OVERLOAD = 9, BITERR = 31 };

std::vector<std::pair<int, std::uint32_t>> bytes(int n) {
    std::vector<std::pair<int, std::uint32_t>> v;
    for (int i = 0; i < n; ++i)
        v.push_back({DATA, static_cast<std::uint32_t>(i & 0xFF)});
    return v;
}

std::vector<std::pair<int, std::uint32_t>> frame_with(std::vector<std::pair<int, std::uint32_t>> data) {
    std::vector<std::pair<int, std::uint32_t>> v{{ID, 0x123}, {DLC, 3}};
    v.insert(v.end(), data.begin(), data.end());
    v.insert(v.end(), {{CRC, 0x55}, {ACK, 0}, {EOFR, 0}});
    return v;
}

std::string joined_hex(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        char b[8];
        std::snprintf(b, sizeof b, "%02X ", i & 0xFF);
        s += b;
    }
    return s;
}

struct CanCase {
    const char* name;
    std::vector<std::pair<int, std::uint32_t>> fields;
    // Per row: id, dlc, data, crc, ack texts; start and end record indexes.
    struct Row {
        std::string id, dlc, data, crc, ack;
        std::uint32_t ack_colour;
        int first, last;
    };
    std::vector<Row> rows;
};

constexpr std::uint32_t W = EVENT_CELL_WHITE, R = EVENT_CELL_RED;

TEST(CanEventRows, FramesAndStrayFieldsBecomeRows) {
    const std::vector<CanCase> cases = {
        {"complete frame", {{ID, 0x123}, {DLC, 3}, {DATA, 0x12}, {DATA, 0x34}, {DATA, 0x56}, {CRC, 0x55}, {ACK, 0}, {EOFR, 0}},
         {{"0x123", "0x3", "12 34 56 ", "0x0055", "Ack", W, 0, 7}}},
        {"not acknowledged", {{ID, 0x123}, {DLC, 1}, {DATA, 0x12}, {CRC, 0x55}, {ACK, 1}, {EOFR, 0}},
         {{"0x123", "0x1", "12 ", "0x0055", "Nack", R, 0, 5}}},
        {"remote frame", {{ID, 0x7}, {DLC, 0}, {CRC, 0x1}, {ACK, 0}, {EOFR, 1}},
         {{"0x007", "0x0", "Remote Frame", "0x0001", "Ack", W, 0, 4}}},
        {"end of frame of a data frame", {{ID, 0x7}, {DLC, 0}, {CRC, 0x1}, {ACK, 0}, {EOFR, 0}},
         {{"0x007", "0x0", "", "0x0001", "Ack", W, 0, 4}}},
        {"32 bytes shown", frame_with(bytes(32)), {{"0x123", "0x3", joined_hex(32), "0x0055", "Ack", W, 0, 36}}},
        {"33 bytes are an error", frame_with(bytes(33)), {{"0x123", "0x3", "Data Error", "0x0055", "Ack", W, 0, 37}}},
        {"a byte before the DLC ends the frame", {{ID, 0x1}, {DATA, 0x12}, {DLC, 2}},
         {{"0x001", "", "", "", "", W, 0, 1}, {"", "0x2", "", "", "", W, 2, 2}}},
        {"a CRC before the DLC ends the frame", {{ID, 0x1}, {CRC, 0x12}, {CRC, 0x13}},
         {{"0x001", "", "", "", "", W, 0, 1}, {"", "", "", "0x0013", "", W, 2, 2}}},
        {"stray fields", {{DATA, 1}, {ACK, 0}, {ACK, 1}, {CRC, 0x2}, {EFRAME, 0}, {OVERLOAD, 0}, {BITERR, 0}, {EOFR, 0}},
         {{"", "", "", "", "Ack", W, 1, 1},
          {"", "", "", "", "Nack", R, 2, 2},
          {"", "", "", "0x0002", "", W, 3, 3},
          {"Error Frame", "", "", "", "", W, 4, 4},
          {"Over Frame", "", "", "", "", W, 5, 5},
          {"Error", "", "", "", "", W, 6, 6}}},
        {"two identifiers make one row", {{ID, 0x1}, {DLC, 1}, {ID, 0x2}, {DATA, 0x9}, {CRC, 0x3}, {ACK, 0}, {EOFR, 0}},
         {{"0x001", "0x1", "09 ", "0x0003", "Ack", W, 0, 6}}},
        {"a frame cut off keeps its bytes", {{ID, 0x1}, {DLC, 2}, {DATA, 0xAB}, {DATA, 0xCD}},
         {{"0x001", "0x2", "AB CD ", "", "", W, 0, 3}}},
        {"bytes of a closed frame go nowhere", {{ID, 0x1}, {DLC, 1}, {DATA, 0xAB}, {EOFR, 0}, {ID, 0x2}, {DLC, 0}, {CRC, 0x4}},
         {{"0x001", "0x1", "", "", "", W, 0, 3}, {"0x002", "0x0", "", "0x0004", "", W, 4, 6}}},
        {"an identifier last", {{ACK, 0}, {EXT, 0x1ABCDEF}},
         {{"", "", "", "", "Ack", W, 0, 0}, {"0x01ABCDEF", "", "", "", "", W, 1, 1}}},
        {"no records", {}, {}},
    };
    for (const CanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeRecordList records = stream(c.fields);
        // The builder formats with the field's code; give CAN widths (11 / 29-bit ids, 4-bit DLC).
        auto value = [](int code, std::uint32_t data) {
            char buf[32];
            const int bits = code == ID ? 11 : code == EXT ? 29 : code == DLC ? 4 : code == CRC ? 15 : 8;
            format_decode_value(buf, data, sizeof buf, 2, bits);
            return std::string(buf);
        };
        const std::vector<event_row_can_t> rows = build_can_rows(records, value);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& want = c.rows[i];
            EXPECT_EQ(rows[i].number, std::to_string(i + 1));
            EXPECT_EQ(rows[i].id.text, want.id);
            EXPECT_EQ(rows[i].dlc.text, want.dlc);
            EXPECT_EQ(rows[i].data.text, want.data);
            EXPECT_EQ(rows[i].crc.text, want.crc);
            EXPECT_EQ(rows[i].ack.text, want.ack);
            EXPECT_EQ(rows[i].ack.color, want.ack_colour);
            EXPECT_EQ(rows[i].data.color, W);
            EXPECT_EQ(rows[i].start, records[static_cast<std::size_t>(want.first)].start);
            EXPECT_EQ(rows[i].end, records[static_cast<std::size_t>(want.last)].end);
        }
    }
}

TEST(CanEventRows, CanFdShowsUpTo64Bytes) {
    for (int n : {64, 65}) {
        const auto rows = build_can_fd_rows(stream(frame_with(bytes(n))), hex);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].data.text, n == 64 ? joined_hex(64) : "Data Error") << n;
        EXPECT_EQ(rows[0].number, "1");
    }
    // The CAN list stops at 32 for the same frame.
    EXPECT_EQ(build_can_rows(stream(frame_with(bytes(64))), hex)[0].data.text, "Data Error");
}

TEST(I2cEventRows, OneRowPerAddressedTransfer) {
    enum : int { AW = 0, AR = 1, D = 2, A = 3 };
    {
        // Write 0x50, acknowledged, two acknowledged bytes.
        const DecodeRecordList r = stream({{AW, 0x50}, {A, 1}, {D, 0x12}, {A, 1}, {D, 0x34}, {A, 1}});
        const auto rows = build_i2c_rows(r, hex);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].direction.text, "Write");
        EXPECT_EQ(rows[0].address.text, "0x50");
        EXPECT_EQ(rows[0].data.text, "12 34 ");
        EXPECT_EQ(rows[0].ack.text, "Ack");
        EXPECT_EQ(rows[0].ack.color, W);
        EXPECT_EQ(rows[0].start, r[0].start);
        EXPECT_EQ(rows[0].end, r[5].end) << "the last acknowledge";
    }
    {
        const DecodeRecordList r = stream({{AW, 0x50}, {A, 1}, {D, 0x12}, {A, 1}, {D, 0x34}, {A, 0}});
        const auto rows = build_i2c_rows(r, hex);
        EXPECT_EQ(rows[0].ack.text, "Nack");
        EXPECT_EQ(rows[0].ack.color, R);
        EXPECT_EQ(rows[0].data.text, "12 34 ");
    }
    {
        // A byte before any address, a read without acknowledge, then two addresses in a row.
        const DecodeRecordList r = stream({{D, 0x99}, {AR, 0x51}, {D, 0x01}, {D, 0x02}, {AW, 0x10}, {AW, 0x11}});
        const auto rows = build_i2c_rows(r, hex);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].direction.text, "Read");
        EXPECT_EQ(rows[0].data.text, "") << "the read's bytes were emptied by the next address";
        EXPECT_EQ(rows[0].end, 0u);
        EXPECT_EQ(rows[1].data.text, "");
        EXPECT_EQ(rows[1].ack.text, "");
        EXPECT_EQ(rows[1].end, 0u);
        for (const auto& row : rows)
            EXPECT_EQ(row.data.text.find("99"), std::string::npos);
    }
    {
        const auto rows = build_i2c_rows(stream({{AR, 0x51}, {D, 0x01}, {D, 0x02}}), hex);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].data.text, "01 02 ") << "bytes after the last acknowledge";
        EXPECT_EQ(rows[0].ack.text, "");
        EXPECT_EQ(rows[0].end, 0u);
    }
    EXPECT_TRUE(build_i2c_rows(stream({{A, 1}, {D, 1}}), hex).empty());
}

TEST(PlainEventRows, UartRowsFollowRecordsAndManchesterSkipsForeignCodes) {
    const DecodeRecordList u = stream({{2, 0x41}, {7, 0x42}, {99, 0x43}});
    const auto rows = build_uart_rows(u, hex);
    ASSERT_EQ(rows.size(), 3u) << "every record, whatever its code";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].number, std::to_string(i + 1));
        EXPECT_EQ(rows[i].start, u[i].start);
        EXPECT_EQ(rows[i].end, u[i].end);
    }
    EXPECT_EQ(rows[0].value.text, "0x41");

    const auto m = build_manchester_rows(stream({{109, 1}, {110, 2}, {2, 9}, {114, 3}, {116, 4}}), hex);
    ASSERT_EQ(m.size(), 4u);
    const char* names[] = {"Start", "Sync", "Data", "End"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m[i].field.text, names[i]);
        EXPECT_EQ(m[i].number, std::to_string(i + 1)) << "no gap for the skipped record";
    }
    EXPECT_EQ(m[2].start, 30u);
}

TEST(EventListWidths, PrintedWidthsShareTheTable) {
    struct Case {
        std::vector<std::uint16_t> ratios, widths;
    };
    const Case cases[] = {
        {{1, 1, 2}, {107, 107, 215}},
        {{2, 3, 3, 3, 6, 3, 3}, {37, 56, 56, 56, 112, 56, 56}},
        {{2, 2, 2, 2, 4, 1}, {66, 66, 66, 66, 132, 33}},
        {{2, 3, 3}, {107, 161, 161}},
        {{2, 3, 2, 5}, {71, 107, 71, 179}},
        {{0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printed_column_widths(c.ratios.data(), static_cast<std::uint16_t>(c.ratios.size())), c.widths);
}

class EventExport : public ::testing::Test {
protected:
    event_table_view view(std::vector<std::vector<std::string>> rows) {
        cells = std::move(rows);
        event_table_view v;
        v.bus = 1;
        v.title = "UART";
        v.heading = "UART <events>";
        v.columns = {"No.", "Time", "Data"};
        v.printed_widths = {107, 161, 161};
        v.rows = static_cast<std::uint32_t>(cells.size());
        v.cell = [this](std::uint32_t r, std::uint16_t c) { return kas_color_data_str_t{cells[r][c], W}; };
        return v;
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir() + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir() { return root.host("/out"); }
    void SetUp() override { root.write("/out/.keep", ""); }

    osc::test::TempRoot root;
    std::vector<std::vector<std::string>> cells;
};

TEST_F(EventExport, CsvQuotesWhatWouldBreakARowAndKeepsTheTrailingComma) {
    ASSERT_EQ(write_event_csv(dir(), "empty.csv", view({})), 0);
    EXPECT_EQ(read("empty.csv"), "\xEF\xBB\xBF" "Decode2: UART\nNo.,Time,Data,\n");
    ASSERT_EQ(write_event_csv(dir(), "a.csv", view({{"1", "", ","}, {"2", "x", "say \"hi\""}})), 0);
    EXPECT_EQ(read("a.csv"), "\xEF\xBB\xBF" "Decode2: UART\nNo.,Time,Data,\n1,,\",\",\n2,x,\"say \"\"hi\"\"\",\n");
    EXPECT_EQ(write_event_csv(root.host("/missing"), "a.csv", view({})), -1);
}

TEST_F(EventExport, HtmlEscapesTextsAndClosesItsSections) {
    root.write("/shot.png", "PNG");
    ASSERT_EQ(write_event_html(dir(), "a.html", view({{"1", "", "<a&b>"}}), root.host("/shot.png")), 0);
    const std::string html = read("a.html");
    EXPECT_NE(html.find("<td>&lt;a&amp;b&gt;</td>"), std::string::npos);
    EXPECT_NE(html.find("<h1 align =\"center\">UART &lt;events&gt;</h1>"), std::string::npos);
    EXPECT_NE(html.find("base64,UE5H\""), std::string::npos) << "the picture, base64";
    EXPECT_NE(html.find("</tr>\n</thead>\n<tbody>\n"), std::string::npos);
    EXPECT_NE(html.find("width:100%;\n"), std::string::npos);
    const auto tail = html.substr(html.rfind("</tbody>"));
    EXPECT_EQ(tail, "</tbody>\n</table>\n</body>\n</html>\n");
    EXPECT_EQ(write_event_html(dir(), "b.html", view({}), root.host("/no.png")), -1) << "no picture, no report";
}

} // namespace
