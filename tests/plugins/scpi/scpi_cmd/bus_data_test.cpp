// ":BUS#:DATA?" over an in-memory session: the block around the rows, each protocol's rows
// from a small record list, the data accumulator, and a block too big for the reply.
#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeLinks.h"
#include "plugins/decode/DecodeRecordStore.h"
#include "core/vertical/YControl.h"
#include "core/logic_analyzer/LogicAnalyzerModel.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_bus_data.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"
#include "tests/support/temp_root.h"

namespace {

DecodeRecord rec(int code, std::int32_t start, std::uint32_t data) {
    DecodeRecord r{};
    r.marker[0] = DECODE_MARKER[0];
    r.marker[1] = DECODE_MARKER[1];
    r.marker[2] = DECODE_MARKER[2];
    r.code_flag = static_cast<std::uint8_t>(code);
    r.start = static_cast<std::uint32_t>(start);
    r.data = data;
    r.end = static_cast<std::uint32_t>(start + 10);
    return r;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    std::string f;
    while (std::getline(s, f, ','))
        out.push_back(f);
    return out;
}

class BusData : public SpecialSession {
protected:
    void SetUp() override {
        SpecialSession::SetUp();
        create_decode_control();
        dc = DecodeControl::instance();
        ASSERT_NE(dc, nullptr);
        dc->set_push([](int) { return true; });
        store = decode_bus_init();
        ASSERT_NE(store, nullptr);
    }
    void TearDown() override {
        for (int bus = 0; bus < 4; ++bus)
            store->publish(bus, {});
        SpecialSession::TearDown();
    }
    // The bus's block: header checked, body returned.
    std::string body(int type, DecodeRecordList list, int format = DECODE_FMT_HEX) {
        dc->set_decode_type(0, static_cast<eDecodeType>(type), false);
        dc->set_dis_format(0, static_cast<eDecodeDispFormat>(format), false);
        store->publish(0, std::move(list));
        const std::string reply = send(":BUS1:DATA?\n");
        EXPECT_GE(reply.size(), 13u);
        if (reply.size() < 13)
            return {};
        const std::string b = reply.substr(11, reply.size() - 13);
        char head[16];
        std::snprintf(head, sizeof head, "#9%09zu", b.size());
        EXPECT_EQ(reply.substr(0, 11), head);
        EXPECT_EQ(reply.substr(reply.size() - 2), "\r\n");
        return b;
    }
    // The rows after the two header lines, split into fields.
    std::vector<std::vector<std::string>> rows(const std::string& b) {
        std::vector<std::vector<std::string>> out;
        std::stringstream s(b);
        std::string line;
        for (int n = 0; std::getline(s, line); ++n)
            if (n >= 2)
                out.push_back(split(line));
        return out;
    }

    osc::test::TempRoot root;
    DecodeControl* dc = nullptr;
    DecodeRecordStore* store = nullptr;
};

TEST_F(BusData, EmptyListsAndTypesWithoutATable) {
    EXPECT_EQ(body(DECODE_TYPE_CAN, {}), "CAN,\nIndex,Time,ID,DLC,Data,CRC,ACK,\n");
    EXPECT_EQ(send(":BUS1:DATA?\n").substr(0, 11), "#9000000037");
    for (int type : {DECODE_TYPE_1WIRE, DECODE_TYPE_I3C, DECODE_TYPE_CAN_XL}) {
        dc->set_decode_type(0, static_cast<eDecodeType>(type), false);
        store->publish(0, {rec(2, 5, 1)});
        EXPECT_EQ(send(":BUS1:DATA?\n"), "#9000000000\r\n") << type;
    }
    EXPECT_TRUE(errors().empty());
    send(":BUS5:DATA?\n");
    EXPECT_EQ(errors(), std::vector<int>{-222});
    send(":BUS1:DATA? 1\n");
    EXPECT_EQ(errors(), std::vector<int>{-226});
}

TEST_F(BusData, CanDataColumnsInEveryFormat) {
    const DecodeRecordList frame = {rec(10, 100, 0x123), rec(6, 110, 2), rec(2, 120, 0x12), rec(2, 130, 0xAB),
                                    rec(7, 140, 0x55), rec(30, 150, 0), rec(29, 160, 0)};
    struct Case {
        int format;
        const char* data;
    };
    for (const Case& c : {Case{DECODE_FMT_HEX, "12 AB "}, Case{DECODE_FMT_DEC, "18 171 "},
                          Case{DECODE_FMT_BIN, "00010010 10101011 "}}) {
        const auto r = rows(body(DECODE_TYPE_CAN, frame, c.format));
        ASSERT_EQ(r.size(), 1u) << c.format;
        ASSERT_EQ(r[0].size(), 7u);
        EXPECT_EQ(r[0][0], "1");
        EXPECT_EQ(r[0][1], "160") << "the time of the record that writes the row";
        EXPECT_EQ(r[0][4], c.data);
        EXPECT_EQ(r[0][6], "ACK");
        if (c.format == DECODE_FMT_HEX)
            EXPECT_EQ(r[0][2].substr(0, 2), "0x") << "only the data loses its prefix";
    }
}

TEST_F(BusData, AccumulatorKeepsAndRefuses) {
    DecodeRecordList list;
    auto frame = [&](int bytes, int base) {
        list.push_back(rec(10, base, 1));
        for (int i = 0; i < bytes; ++i)
            list.push_back(rec(2, base + 1 + i, static_cast<std::uint32_t>(i & 0xFF)));
        list.push_back(rec(29, base + 200, 0));
    };
    frame(40, 0);
    frame(65, 1000);
    frame(1, 2000);
    const auto r = rows(body(DECODE_TYPE_CAN, list));
    ASSERT_EQ(r.size(), 3u);
    std::string kept;
    for (int i = 0; i < 32; ++i) {
        char t[8];
        std::snprintf(t, sizeof t, "%02X ", i);
        kept += t;
    }
    EXPECT_EQ(r[0][4], kept) << "the first 32 texts";
    EXPECT_EQ(r[1][4], "Error");
    EXPECT_EQ(r[2][4], "00 ") << "the next frame holds its own byte only";
}

TEST_F(BusData, EveryRowHasItsOwnFrame) {
    // CAN FD: each row at its own acknowledge; CAN error frames repeat nothing of the frame before.
    const auto fd = rows(body(DECODE_TYPE_CAN_FD, {rec(10, 10, 1), rec(2, 20, 7), rec(30, 30, 1), rec(10, 40, 2),
                                                   rec(2, 50, 8), rec(30, 60, 1)}));
    ASSERT_EQ(fd.size(), 2u);
    EXPECT_EQ(fd[0][1], "30");
    EXPECT_EQ(fd[1][1], "60");
    EXPECT_EQ(fd[0][6], "ACK") << "a data word of 1 acknowledges on CAN FD";
    const auto can = rows(body(DECODE_TYPE_CAN, {rec(10, 10, 1), rec(6, 20, 1), rec(2, 30, 9), rec(7, 40, 3),
                                                 rec(30, 50, 0), rec(29, 60, 0), rec(8, 70, 0)}));
    ASSERT_EQ(can.size(), 2u);
    EXPECT_EQ(can[1][2], "ERROR FRAME");
    for (int col : {3, 4, 5, 6})
        EXPECT_EQ(can[1][col], "") << col;
    // SENT: the rows of a frame carry that frame's nibbles.
    const auto sent = rows(body(DECODE_TYPE_SENT, {rec(13, 100, 0), rec(2, 110, 1), rec(2, 120, 2), rec(13, 200, 0),
                                                   rec(2, 210, 3)}));
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[2][0], "1");
    EXPECT_EQ(sent[2][4], "1 2 ");
    EXPECT_EQ(sent[4][0], "2");
    EXPECT_EQ(sent[4][1], "200");
    EXPECT_EQ(sent[4][4], "3 ");
}

TEST_F(BusData, AsciiTextsNeverBreakARow) {
    const auto r = rows(body(DECODE_TYPE_UART, {rec(2, 1, ','), rec(2, 2, '"'), rec(2, 3, '\n'), rec(2, 4, 'A')},
                             DECODE_FMT_ASCII));
    ASSERT_EQ(r.size(), 4u);
    for (const auto& row : r)
        EXPECT_EQ(row.size(), 3u);
    EXPECT_EQ(r[0][2], "'\\x2C'");
    EXPECT_EQ(r[1][2], "\"\"\"\"");
    EXPECT_EQ(r[2][2], "'\\x0A'");
    EXPECT_EQ(r[3][2], "A");
}

TEST_F(BusData, ProtocolRows) {
    // I2C: the acknowledge writes the row with the address or data before it.
    auto r = rows(body(DECODE_TYPE_I2C, {rec(0, 5, 0x50), rec(3, 9, 0), rec(2, 15, 0x11), rec(3, 19, 1)}));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][1], "5");
    EXPECT_EQ(r[0][3], "NACK");
    EXPECT_EQ(r[1][3], "ACK");
    // LIN: a checksum error is marked.
    r = rows(body(DECODE_TYPE_LIN, {rec(12, 1, 0), rec(2, 3, 1), rec(15, 4, 0x5A), rec(10, 5, 0x10), rec(14, 6, 1)}));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][2], "BREAK");
    EXPECT_EQ(r[0][3], "01 ");
    EXPECT_EQ(r[0][4], "0x5A[Err]");
    EXPECT_EQ(r[1][2], "0x10");
    EXPECT_EQ(r[1][3], "") << "the accumulator starts afresh";
    // Audio, Manchester and ARINC 429 stop at the first record outside their codes.
    EXPECT_EQ(rows(body(DECODE_TYPE_I2S, {rec(32, 1, 1), rec(33, 2, 2), rec(40, 3, 0), rec(32, 4, 3)})).size(), 2u);
    EXPECT_EQ(rows(body(DECODE_TYPE_MANCHESTER, {rec(109, 1, 1), rec(114, 2, 2), rec(3, 3, 0), rec(110, 4, 3)})).size(),
              2u);
    r = rows(body(DECODE_TYPE_ARINC429, {rec(1, 1, 1), rec(3, 2, 2), rec(5, 3, 1), rec(9, 4, 0), rec(5, 5, 0)}));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][6], "Parity");
    // 1553: rows only for its word codes.
    r = rows(body(DECODE_TYPE_MIL1553, {rec(98, 1, 0), rec(50, 2, 0), rec(105, 3, 1)}));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1][2], "Parity");
    EXPECT_EQ(r[1][4], "Par(1)");
}

TEST_F(BusData, ALineOnADigitalChannelThatIsOffListsNothingAndSaysWhy) {
    // Records the decoder read while the digital channels were still on (before an autoset
    // switched them off, say).
    const DecodeRecordList uart = {rec(2, 1, 'H'), rec(2, 2, 'i')};
    const DecodeRecordList i2c = {rec(0, 5, 0x50), rec(3, 9, 1)};
    Logic_Analyzer_Control* la = get_logic_analyzer_control();
    ASSERT_NE(la, nullptr);
    struct Case {
        const char* what;
        int type;
        std::uint8_t line0, line1;
        bool digital_on;
        std::size_t rows;
        std::vector<int> errors;
    };
    const Case cases[] = {
        {"UART on D0, digital channels off", DECODE_TYPE_UART, 4, 0, false, 0, {-221}},
        {"UART on D0, digital channels on", DECODE_TYPE_UART, 4, 0, true, 2, {}},
        {"UART on CH1, digital channels off", DECODE_TYPE_UART, 0, 4, false, 2, {}},
        {"I2C with SDA on D15, digital channels off", DECODE_TYPE_I2C, 0, 19, false, 0, {-221}},
        {"I2C on CH1 and CH2, digital channels off", DECODE_TYPE_I2C, 0, 1, false, 1, {}},
    };
    for (const Case& c : cases) {
        la->model().cells().la_active->set(c.digital_on ? 1 : 0, false);
        dc->set_decode_src(0, 0, c.line0, false);
        dc->set_decode_src(0, 1, c.line1, false);
        const std::string b = body(c.type, c.type == DECODE_TYPE_UART ? uart : i2c);
        EXPECT_EQ(rows(b).size(), c.rows) << c.what;
        EXPECT_EQ(b.rfind(c.type == DECODE_TYPE_UART ? "RS232,\nId," : "I2C,\nId,", 0), 0u) << c.what << ": the titles";
        EXPECT_EQ(errors(), c.errors) << c.what;
    }
    la->model().cells().la_active->set(0, false);
    dc->set_decode_src(0, 0, 0, false);
    dc->set_decode_src(0, 1, 1, false);
}

TEST_F(BusData, ABlockTooBigForTheReplyIsRefusedWhole) {
    dc->set_decode_type(0, DECODE_TYPE_UART, false);
    store->publish(0, {rec(2, 1, 1), rec(2, 2, 2), rec(2, 3, 3)});
    // An earlier reply of the message leaves room for the header but not for every row.
    const unsigned offset = SCPI_SEND_SIZE - 60;
    scpi_port_input(ctx(), offset, ":BUS1:DATA?\n", 12);
    EXPECT_EQ(ctx()->send_len, 0u) << "nothing sent";
    EXPECT_EQ(errors(), std::vector<int>{-225});
    // The rows are sized before they are written: none is cut.
    std::string b;
    EXPECT_FALSE(bus_event_body({rec(2, 1, 1), rec(2, 2, 2)}, DECODE_TYPE_UART, 0, 20, &b));
    EXPECT_TRUE(bus_event_body({rec(2, 1, 1)}, DECODE_TYPE_UART, 0, 100, &b));
    EXPECT_EQ(b, "RS232,\nId,Time,Data,\n1,1,0x01,\n");
}

} // namespace
