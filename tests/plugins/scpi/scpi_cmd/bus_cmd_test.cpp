// The ":BUS#" group over an in-memory session: every row's limits, words and replies, the bus
// suffix, line sources shared by the protocols, thresholds kept per source channel, and the
// hardware commands the settings mark.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeLinks.h"
#include "plugins/decode/DecodeSystem.h"
#include "core/logic_analyzer/LogicAnalyzerModel.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/hardware/hw_command_table.h"
#include "tests/core/hardware/hw_test_rig.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_bus.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"
#include "tests/support/temp_root.h"

namespace {

constexpr std::int8_t kScaleHalfVolt = 8, kScale1V = 9;

class BusCmd : public SpecialSession {
protected:
    void SetUp() override {
        SpecialSession::SetUp();
        if (!get_y_controller())
            create_y_controller();
        y = get_y_controller();
        ASSERT_NE(y, nullptr);
        create_decode_control();
        dc = DecodeControl::instance();
        ASSERT_NE(dc, nullptr);
        dc->set_links(decode_core_links(y));
        dc->set_push([this](int id) {
            pushed.push_back(id);
            return true;
        });
        la = get_logic_analyzer_control();
        set_digital_channels(false);
        for (int ch = 0; ch < 4; ++ch) {
            y->get_model(ch)->set_probe(1, false);
            y->get_model(ch)->set_scale(kScale1V, false);
            y->get_model(ch)->set_position(0, false);
            dc->model().set_decode_level_code(ch, 0, 0, false);
            dc->model().set_decode_level_code(ch, 1, 0, false);
        }
        for (int bus = 0; bus < 4; ++bus)
            for (int line = 0; line < 4; ++line)
                dc->set_decode_src(bus, line, static_cast<std::uint8_t>(line), false);
        pushed.clear();
    }
    void TearDown() override {
        dc->set_push([](int) { return true; });
        set_digital_channels(false);
        SpecialSession::TearDown();
    }
    void set_digital_channels(bool on) { la->model().cells().la_active->set(on ? 1 : 0, false); }

    // ":BUS1:RS232:BAUDrate[?]" -> ":BUS1:RS232:BAUDrate"
    static std::string header(const char* pattern, int bus = 1) {
        std::string h(pattern);
        h.replace(h.find('#'), 1, std::to_string(bus));
        const auto q = h.find("[?]");
        return q == std::string::npos ? h : h.substr(0, q);
    }
    std::string set(const std::string& cmd) { return send(cmd + "\n"); }
    std::string ask(const std::string& head) { return send(head + "?\n"); }

    osc::test::TempRoot root;
    YControl* y = nullptr;
    DecodeControl* dc = nullptr;
    Logic_Analyzer_Control* la = nullptr;
    std::vector<int> pushed;
};

using Field = std::function<long long(const DecodeControl&)>;
#define F(getter) [](const DecodeControl& d) -> long long { return static_cast<long long>(d.get_##getter(0)); }

TEST_F(BusCmd, TableHoldsTheRowsInMatchingOrder) {
    const scpi_cmd_entry_t* t = scpi_bus_table();
    ASSERT_EQ(scpi_bus_table_size(), 128);
    EXPECT_STREQ(t[0].pattern, ":BUS#:DISPlay[?]");
    EXPECT_STREQ(t[4].pattern, ":BUS#:DATA?");
    EXPECT_STREQ(t[5].pattern, ":BUS#:POSition[?]");
    EXPECT_STREQ(t[127].pattern, ":BUS#:I3C:MODe[?]");
    EXPECT_EQ(t[128].pattern, nullptr);
    std::vector<std::string> seen;
    for (int i = 0; i < scpi_bus_table_size(); ++i)
        seen.emplace_back(t[i].pattern);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "every pattern once";
}

TEST_F(BusCmd, NumbersAreLimitedToTheirRowsRange) {
    struct Row {
        const char* pattern;
        Field stored;
        long long below, lo, mid, hi, above;
    };
    const Row rows[] = {
        {":BUS#:POSition[?]", F(bus_line_pos), -5, 0, 300, 560, 600},
        {":BUS#:RS232:BAUDrate[?]", F(uart_baudrate), 50, 100, 115200, 29491200, 30000000},
        {":BUS#:SPI:DWIDth[?]", F(spi_bit_width), 2, 4, 12, 32, 40},
        {":BUS#:CAN:BAUDrate[?]", F(can_bit_rate), 5000, 10000, 500000, 10000000, 20000000},
        {":BUS#:CANFD:FD:BAUDrate[?]", F(can_fd_fd_bit_rate), 10, 1000, 2000000, 10000000, 20000000},
        {":BUS#:CANXL:BAUDrate[?]", F(can_xl_std_bit_rate), 5000, 10000, 1000000, 10000000, 20000000},
        {":BUS#:CANXL:FD:BAUDrate[?]", F(can_xl_fd_bit_rate), 10, 1000, 2000000, 10000000, 20000000},
        {":BUS#:CANXL:XL:BAUDrate[?]", F(can_xl_bit_rate), 10, 1000, 2000000, 10000000, 15000000},
        {":BUS#:LIN:BAUDrate[?]", F(lin_bit_rate), 10, 1000, 19200, 10000000, 20000000},
        {":BUS#:LIN:LENGth[?]", F(lin_data_len), 0, 1, 4, 8, 9},
        {":BUS#:FR:BAUDrate[?]", F(flexray_bit_rate), 1000000, 2500000, 5000000, 10000000, 20000000},
        {":BUS#:AUDio:DLENgth[?]", F(i2s_bit_len), 3, 4, 16, 32, 33},
        {":BUS#:AUDio:TDM:CLOCk[?]", F(i2s_clk_bit_per_ch), 2, 4, 24, 32, 40},
        {":BUS#:AUDio:TDM:NCHannel[?]", F(i2s_ch_num_per_frame), 1, 2, 8, 64, 100},
        {":BUS#:AUDio:TDM:DLENgth[?]", F(i2s_data_bit_per_ch), 1, 4, 20, 32, 40},
        {":BUS#:AUDio:TDM:DELay[?]", F(i2s_bit_delay), -1, 0, 3, 31, 40},
        {":BUS#:MANC:BAUDrate[?]", F(man_baud_rate), 100, 500, 9600, 10000000, 20000000},
        {":BUS#:MANC:STARt[?]", F(man_start_bit), 0, 1, 3, 32, 40},
        {":BUS#:MANC:DLENgth[?]", F(man_data_len), 0, 1, 100, 255, 300},
        {":BUS#:MANC:WSIZe[?]", F(man_byte_len), 0, 1, 8, 32, 40},
        {":BUS#:SENT:TOLerance[?]", F(sent_allowance), 1, 3, 20, 30, 50},
        {":BUS#:SENT:HALF[?]", F(sent_half_byte_cnt), 0, 1, 3, 6, 9},
        {":BUS#:A429:BAUDrate[?]", F(arinc429_speed), 5000, 10000, 100000, 1000000, 5000000},
    };
    for (const Row& r : rows) {
        const std::string h = header(r.pattern);
        const std::pair<long long, long long> cases[] = {{r.below, r.lo}, {r.mid, r.mid}, {r.above, r.hi}, {r.lo, r.lo},
                                                         {r.hi, r.hi}};
        for (const auto& c : cases) {
            set(h + " " + std::to_string(c.first));
            EXPECT_EQ(r.stored(*dc), c.second) << h << " " << c.first;
            EXPECT_EQ(ask(h), std::to_string(c.second) + "\r\n") << h << " " << c.first;
        }
    }
    // The Manchester field widths stop where the decoder's six-bit half-bit fields do.
    const Row fields[] = {
        {":BUS#:MANC:SYNC[?]", F(man_sync_field), -5, 0, 8, 31, 300},
        {":BUS#:MANC:HEAD[?]", F(man_title_field), -5, 0, 8, 31, 300},
        {":BUS#:MANC:MID1[?]", F(man_mid_field_one), -5, 0, 8, 31, 300},
        {":BUS#:MANC:MID2[?]", F(man_mid_field_two), -5, 0, 8, 31, 300},
        {":BUS#:MANC:MID3[?]", F(man_mid_field_three), -5, 0, 8, 31, 300},
        {":BUS#:MANC:TAIL[?]", F(man_ender_field), -5, 0, 8, 31, 300},
        {":BUS#:MANC:INTerval[?]", F(man_frame_space), -5, 0, 8, 31, 300},
    };
    for (const Row& r : fields) {
        const std::string h = header(r.pattern);
        for (const auto& c : {std::pair<long long, long long>{r.below, r.lo}, {r.mid, r.mid}, {r.above, r.hi}}) {
            set(h + " " + std::to_string(c.first));
            EXPECT_EQ(r.stored(*dc), c.second) << h << " " << c.first;
        }
    }
    set(":BUS1:RS232:BAUD 9600.7");
    EXPECT_EQ(dc->get_uart_baudrate(0), 9600u) << "the integer part";
    EXPECT_TRUE(errors().empty());
}

TEST_F(BusCmd, WordsAreStoredAndAnsweredByTheirFirstName) {
    struct Row {
        const char* command;
        Field stored;
        long long value;
        const char* head;
        const char* reply;
    };
    const Row rows[] = {
        {":BUS1:FORMat ASCII", F(dis_format), 3, ":BUS1:FORM", "ASCII"},
        {":BUS1:FORMat BIN", F(dis_format), 0, ":BUS1:FORM", "BINary"},
        {":BUS1:LABel:ENABle ON", F(lable_switch), 1, ":BUS1:LAB:ENAB", "1"},
        {":BUS1:RS232:POLarity NEG", F(uart_polarity), 1, ":BUS1:RS232:POL", "NEGative"},
        {":BUS1:RS232:ORDer MSB", F(uart_bit_order), 1, ":BUS1:RS232:ORD", "MSB"},
        {":BUS1:RS232:WIDTh 8", F(uart_data_bit), 3, ":BUS1:RS232:WIDT", "8"},
        {":BUS1:RS232:WIDTh 5", F(uart_data_bit), 0, ":BUS1:RS232:WIDT", "5"},
        {":BUS1:RS232:STOP 2", F(uart_stop_bit), 1, ":BUS1:RS232:STOP", "2"},
        {":BUS1:RS232:PARity EVEN", F(uart_parity), 2, ":BUS1:RS232:PAR", "EVEN"},
        {":BUS1:I2C:AWIDth 10", F(i2c_direction), 1, ":BUS1:I2C:AWID", "10"},
        {":BUS1:SPI:CLOCk:POLarity NEG", F(spi_clk_polarity), 1, ":BUS1:SPI:CLOC:POL", "NEGative"},
        {":BUS1:SPI:MOSI:POLarity NEG", F(spi_mosi_polarity), 1, ":BUS1:SPI:MOSI:POL", "NEGative"},
        {":BUS1:SPI:MISO:POLarity NEG", F(spi_miso_polarity), 1, ":BUS1:SPI:MISO:POL", "NEGative"},
        {":BUS1:SPI:CS:POLarity NEG", F(spi_cs_polarity), 1, ":BUS1:SPI:CS:POL", "NEGative"},
        {":BUS1:SPI:ORDer MSB", F(spi_bit_order), 1, ":BUS1:SPI:ORD", "MSB"},
        {":BUS1:SPI:MODe TIM", F(spi_idle), 0, ":BUS1:SPI:MOD", "TIMeout"},
        {":BUS1:SPI:MODe CS", F(spi_idle), 1, ":BUS1:SPI:MOD", "CS"},
        {":BUS1:CANXL:STYPe L", F(can_xl_signal_type), 0, ":BUS1:CANXL:STYP", "L"},
        {":BUS1:LIN:POLarity INV", F(lin_signal_type), 1, ":BUS1:LIN:POL", "INVert"},
        {":BUS1:LIN:VERSion ANY", F(lin_version), 2, ":BUS1:LIN:VERS", "ANY"},
        {":BUS1:LIN:ID:PARity ON", F(lin_id_parity), 0, ":BUS1:LIN:ID:PAR", "1"},
        {":BUS1:LIN:ID:PARity OFF", F(lin_id_parity), 1, ":BUS1:LIN:ID:PAR", "0"},
        {":BUS1:LIN:LENGth:CTL ON", F(lin_data_len_switch), 1, ":BUS1:LIN:LENG:CTL", "1"},
        {":BUS1:FR:POLarity BM", F(flexray_polarity), 1, ":BUS1:FR:POL", "BM"},
        {":BUS1:FR:CHANnel B", F(flexray_ch_type), 1, ":BUS1:FR:CHAN", "B"},
        {":BUS1:AUDio:FORMat STAN", F(i2s_format), 0, ":BUS1:AUD:FORM", "STANdard"},
        {":BUS1:AUDio:FORMat TDM", F(i2s_format), 3, ":BUS1:AUD:FORM", "TDM"},
        {":BUS1:AUDio:ORDer LSB", F(i2s_bit_order), 1, ":BUS1:AUD:ORD", "LSB"},
        {":BUS1:AUDio:BCLock:POLarity NEG", F(i2s_edge), 1, ":BUS1:AUD:BCL:POL", "NEGative"},
        {":BUS1:AUDio:WSELect:POLarity INV", F(i2s_ws_polarity), 1, ":BUS1:AUD:WSEL:POL", "INVert"},
        {":BUS1:AUDio:DATA:POLarity H0", F(i2s_data_polarity), 1, ":BUS1:AUD:DATA:POL", "H0"},
        {":BUS1:AUDio:FSYNc:POLarity NEG", F(i2s_sync_polarity), 1, ":BUS1:AUD:FSYN:POL", "NEGative"},
        {":BUS1:M1553:POLarity NEG", F(mil1553_polarity), 1, ":BUS1:M1553:POL", "NEGative"},
        {":BUS1:M1553:BLOCk DBL", F(mil1553_block_ctrl), 1, ":BUS1:M1553:BLOC", "DBLock"},
        {":BUS1:M1553:FORMat SWOR", F(mil1553_type), 1, ":BUS1:M1553:FORM", "SWORd"},
        {":BUS1:MANC:POLarity NEG", F(man_polarity), 1, ":BUS1:MANC:POL", "NEGative"},
        {":BUS1:MANC:MODe GE", F(man_mode), 1, ":BUS1:MANC:MOD", "GE"},
        {":BUS1:MANC:ORDer LSB", F(man_bit_order), 1, ":BUS1:MANC:ORD", "LSB"},
        {":BUS1:MANC:IDLe 1", F(man_idle_bit), 1, ":BUS1:MANC:IDL", "1"},
        {":BUS1:SENT:MODe SLOW", F(sent_trg_select), 1, ":BUS1:SENT:MOD", "SLOW"},
        {":BUS1:SENT:PAUSe ON", F(sent_stop_mode), 1, ":BUS1:SENT:PAUS", "ON"},
        {":BUS1:SENT:FAST:DISPlay FAST", F(sent_frame_type), 1, ":BUS1:SENT:FAST:DISP", "FAST"},
        {":BUS1:ONEWire:SPEed DRIV", F(wire_1_speed_mode), 1, ":BUS1:ONEW:SPE", "DRIVe"},
        {":BUS1:I3C:MODe I2C", F(i3c_mode), 1, ":BUS1:I3C:MOD", "I2C"},
    };
    for (const Row& r : rows) {
        set(r.command);
        EXPECT_EQ(r.stored(*dc), r.value) << r.command;
        EXPECT_EQ(ask(r.head), std::string(r.reply) + "\r\n") << r.command;
    }
    EXPECT_TRUE(errors().empty());

    // Each of the fifteen types is applied and named.
    for (const auto& [word, type, reply] : std::vector<std::tuple<const char*, int, const char*>>{
             {"RS232", 0, "RS232"}, {"I2C", 1, "I2C"}, {"SPI", 2, "SPI"}, {"CAN", 3, "CAN"}, {"CANFD", 4, "CANFD"},
             {"LIN", 5, "LIN"}, {"FR", 6, "FR"}, {"AUD", 7, "AUDio"}, {"AUDio", 7, "AUDio"}, {"M1553", 8, "M1553"},
             {"MANC", 9, "MANC"}, {"SENT", 10, "SENT"}, {"A429", 11, "A429"}, {"ONEWire", 12, "ONEWire"},
             {"I3C", 13, "I3C"}, {"CANXL", 14, "CANXL"}}) {
        pushed.clear();
        set(std::string(":BUS1:TYPe ") + word);
        EXPECT_EQ(dc->get_decode_type(0), type) << word;
        EXPECT_EQ(ask(":BUS1:TYP"), std::string(reply) + "\r\n");
        EXPECT_EQ(pushed, std::vector<int>{kHwCmdDecodeType}) << word;
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(BusCmd, WrongWordsCountsAndBuses) {
    dc->set_man_bit_order(0, 0, false);
    dc->set_decode_type(0, DECODE_TYPE_LIN, false);
    struct Row {
        const char* command;
        int error;
        const char* reply;
    };
    for (const Row& r : {
             Row{":BUS1:MANC:ORDer 1\n", -222, ""},  // numbers reach the handler, which takes words
             Row{":BUS1:MANC:MODe 1\n", -101, ""},
             Row{":BUS1:TYPe \"CAN\"\n", -222, ""},
             Row{":BUS1:TYPe\n", -226, ""},
             Row{":BUS1:TYPe? CAN\n", -226, ""},
             Row{":BUS5:TYPe CAN\n", -222, ""},
             Row{":BUS5:TYPe?\n", -222, ""},
             Row{":BUS0:TYPe?\n", -222, ""},
             Row{":BUS12:TYPe?\n", -222, ""},
             Row{":BUS:TYPe?\n", -222, ""},
             Row{":BUS1:POSition ABC\n", -224, ""},
         }) {
        EXPECT_EQ(send(r.command), r.reply) << r.command;
        EXPECT_EQ(errors(), std::vector<int>{r.error}) << r.command;
    }
    EXPECT_EQ(dc->get_man_bit_order(0), 0);
    EXPECT_EQ(dc->get_decode_type(0), DECODE_TYPE_LIN) << "a refused set changes nothing";
    EXPECT_EQ(send(":BUS4:TYPe?\n"), "RS232\r\n");
    // The error queue is readable remotely.
    send(":BUS5:TYPe CAN\n");
    EXPECT_EQ(send(":SYST:ERR?\n").substr(0, 5), "-222,");
}

TEST_F(BusCmd, DisplayAndEventList) {
    dc->set_decode_bus_switch(1, true, false);
    set(":BUS2:EVENt ON");
    EXPECT_EQ(dc->get_event_list_switch(1), DECODE_ON);
    EXPECT_EQ(ask(":BUS2:DISP"), "1\r\n");
    set(":BUS2:DISPlay OFF");
    EXPECT_EQ(dc->get_bus_switch(1), DECODE_OFF);
    EXPECT_EQ(ask(":BUS2:EVEN"), "0\r\n") << "switching a bus off closes its list";
    EXPECT_TRUE(errors().empty());
    set(":BUS2:EVENt ON");
    EXPECT_EQ(errors(), std::vector<int>{-200}) << "no list on a bus that is off";
    EXPECT_EQ(dc->get_event_list_switch(1), DECODE_OFF);
    pushed.clear();
    set(":BUS2:DISPlay ON");
    EXPECT_EQ(dc->get_bus_switch(1), DECODE_ON);
    EXPECT_NE(std::find(pushed.begin(), pushed.end(), kHwCmdDecode), pushed.end());
}

TEST_F(BusCmd, TimesConvertToTheControllersUnits) {
    struct Row {
        const char* command;
        Field stored;
        long long expect;
        const char* head;
        const char* reply;
    };
    for (const Row& r : {
             Row{":BUS1:SPI:TIMe 0.000001", F(spi_idle_time), 156, ":BUS1:SPI:TIM", "9.984000e-07"},
             Row{":BUS1:SPI:TIMe 0.000000001", F(spi_idle_time), 15, ":BUS1:SPI:TIM", "9.600000e-08"},
             Row{":BUS1:SPI:TIMe 0.00000005", F(spi_idle_time), 15, ":BUS1:SPI:TIM", "9.600000e-08"},
             Row{":BUS1:SPI:TIMe 2", F(spi_idle_time), 156250000, ":BUS1:SPI:TIM", "1.000000e+00"},
             Row{":BUS1:SPI:TIMe 100NS", F(spi_idle_time), 16, ":BUS1:SPI:TIM", "1.024000e-07"},
             Row{":BUS1:SENT:CPERiod 3E-6", F(sent_clk_period), 3000, ":BUS1:SENT:CPER", "3.000000e-06"},
             Row{":BUS1:SENT:CPERiod 1E-7", F(sent_clk_period), 500, ":BUS1:SENT:CPER", "5.000000e-07"},
             Row{":BUS1:SENT:CPERiod 1", F(sent_clk_period), 300000, ":BUS1:SENT:CPER", "3.000000e-04"},
             Row{":BUS1:SENT:CPERiod 2.9999999E-6", F(sent_clk_period), 2999, ":BUS1:SENT:CPER", "2.999000e-06"},
         }) {
        set(r.command);
        EXPECT_EQ(r.stored(*dc), r.expect) << r.command;
        EXPECT_EQ(ask(r.head), std::string(r.reply) + "\r\n") << r.command;
    }
    // The sample points answer as text ending in a lone line feed.
    for (const auto& [cmd, field, stored, head, reply] :
         std::vector<std::tuple<const char*, Field, int, const char*, const char*>>{
             {":BUS1:CANFD:SPOSition 95", F(can_fd_sample), 90, ":BUS1:CANFD:SPOS", "9.000000e+01\n"},
             {":BUS1:CANFD:SPOSition 75", F(can_fd_sample), 75, ":BUS1:CANFD:SPOS", "7.500000e+01\n"},
             {":BUS1:CANXL:SPOSition 10", F(can_xl_sample_pos), 30, ":BUS1:CANXL:SPOS", "3.000000e+01\n"}}) {
        set(cmd);
        EXPECT_EQ(field(*dc), stored) << cmd;
        EXPECT_EQ(ask(head), reply) << cmd;
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(BusCmd, CanAndCanFdShareRateAndSignalType) {
    set(":BUS1:CAN:BAUDrate 500000");
    EXPECT_EQ(ask(":BUS1:CANFD:BAUD"), "500000\r\n");
    set(":BUS1:CANFD:BAUDrate 5000");
    EXPECT_EQ(dc->get_can_fd_bit_rate(0), 10000u) << "the controller raises the shared rate";
    EXPECT_EQ(ask(":BUS1:CAN:BAUD"), "10000\r\n");
    set(":BUS1:CAN:STYPe H");
    set(":BUS1:CANFD:STYPe L");
    EXPECT_EQ(ask(":BUS1:CAN:STYP"), "L\r\n");
    EXPECT_EQ(ask(":BUS2:CAN:BAUD"), std::to_string(dc->get_can_bit_rate(1)) + "\r\n") << "per bus";
    set(":BUS1:CANXL:BAUDrate 20000");
    EXPECT_EQ(dc->get_can_bit_rate(0), 10000u) << "CAN XL keeps its own";
}

TEST_F(BusCmd, SourcesBelongToTheBusLines) {
    struct Row {
        const char* head;
        int line;
    };
    for (const Row& r : {Row{":BUS1:RS232:SOUR", 0}, Row{":BUS1:I2C:SDAE", 1}, Row{":BUS1:I2C:SDA", 1},
                         Row{":BUS1:I2C:SCL", 0},    Row{":BUS1:SPI:SCL", 0},  Row{":BUS1:SPI:SMOSI", 1},
                         Row{":BUS1:SPI:SCS", 2},    Row{":BUS1:CAN:SOUR", 0}, Row{":BUS1:CANFD:SOUR", 0},
                         Row{":BUS1:CANXL:SOUR", 0}, Row{":BUS1:LIN:SOUR", 0}, Row{":BUS1:FR:SOUR", 0},
                         Row{":BUS1:AUD:BCL:SOUR", 0}, Row{":BUS1:AUD:WSEL:SOUR", 2}, Row{":BUS1:AUD:DATA:SOUR", 1},
                         Row{":BUS1:AUD:FSYN:SOUR", 3}, Row{":BUS1:M1553:SOUR", 0}, Row{":BUS1:MANC:SOUR", 0},
                         Row{":BUS1:SENT:SOUR", 0}, Row{":BUS1:A429:SOUR", 0}, Row{":BUS1:ONEW:SOUR", 0},
                         Row{":BUS1:I3C:SDA", 1},    Row{":BUS1:I3C:SCL", 0}}) {
        for (int ch = 0; ch < 4; ++ch) {
            const int other = (ch + 1) % 4;
            dc->set_decode_src(0, r.line, static_cast<std::uint8_t>(other), false);
            set(std::string(r.head) + " CHAN" + std::to_string(ch + 1));
            EXPECT_EQ(dc->get_decode_src(0, r.line), ch) << r.head;
            EXPECT_EQ(ask(r.head), "CHANnel" + std::to_string(ch + 1) + "\r\n") << r.head;
        }
    }
    EXPECT_TRUE(errors().empty());
    set(":BUS1:FR:SOURce CHAN2");
    EXPECT_EQ(ask(":BUS1:SENT:SOUR"), "CHANnel2\r\n") << "one line 0 for every protocol";

    // Digital sources need the digital channels; the two-threshold protocols take none.
    set(":BUS1:MANC:SOURce D3");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    EXPECT_EQ(dc->get_decode_src(0, 0), 1);
    set_digital_channels(true);
    pushed.clear();
    set(":BUS1:MANC:SOURce D3");
    EXPECT_EQ(dc->get_decode_src(0, 0), 7);
    EXPECT_EQ(ask(":BUS1:MANC:SOUR"), "D3\r\n");
    EXPECT_EQ(pushed, std::vector<int>{kHwCmdDecode});
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(ask(":BUS1:M1553:SOUR"), "") << "no analog name for D3";
    EXPECT_EQ(errors(), std::vector<int>{-200});
    set(":BUS1:A429:SOURce D3");
    EXPECT_EQ(errors(), std::vector<int>{-101});
}

TEST_F(BusCmd, LevelsAreThresholdsOfTheSourceChannel) {
    y->get_model(0)->set_scale(kScaleHalfVolt, false);
    ASSERT_DOUBLE_EQ(y->get_scale_value(0), 0.5);
    pushed.clear();
    set(":BUS1:RS232:LEVel 1.2");
    EXPECT_EQ(dc->get_decode_level(0, 0), 1200);
    EXPECT_EQ(ask(":BUS1:RS232:LEV"), "1.200000e+00\r\n");
    EXPECT_EQ(pushed, std::vector<int>{kHwCmdDecode});

    // Rounded half away from zero at 1 V per division.
    dc->set_decode_src(0, 0, 1, false);
    set(":BUS1:CAN:LEVel 0.0011");
    EXPECT_EQ(dc->get_decode_level(1, 0), 1);
    set(":BUS1:CAN:LEVel -0.0011");
    EXPECT_EQ(dc->get_decode_level(1, 0), -1);
    // Two buses on CH2 share its threshold.
    dc->set_decode_src(1, 0, 1, false);
    set(":BUS1:CAN:LEVel 0.5");
    EXPECT_EQ(ask(":BUS2:LIN:LEV"), "5.000000e-01\r\n");

    // The low threshold above the high one raises it.
    dc->set_decode_src(0, 0, 2, false);
    set(":BUS1:M1553:HIGH:LEVel 0.2;:BUS1:M1553:LOW:LEVel 0.6");
    EXPECT_EQ(dc->get_decode_level(2, 1), 300);
    EXPECT_EQ(dc->get_decode_level(2, 0), 300);
    EXPECT_EQ(ask(":BUS1:A429:HIGH:LEV"), "6.000000e-01\r\n");

    // Every level row addresses its own line.
    struct Row {
        const char* head;
        int line;
        int threshold;
    };
    for (const Row& r : {Row{":BUS3:RS232:LEV", 0, 0}, Row{":BUS3:I2C:DLEV", 1, 0}, Row{":BUS3:I2C:CLEV", 0, 0},
                         Row{":BUS3:SPI:CLOC:LEV", 0, 0}, Row{":BUS3:SPI:MOSI:LEV", 1, 0}, Row{":BUS3:SPI:CS:LEV", 2, 0},
                         Row{":BUS3:CAN:LEV", 0, 0}, Row{":BUS3:CANFD:LEV", 0, 0}, Row{":BUS3:CANXL:LEV", 0, 0},
                         Row{":BUS3:LIN:LEV", 0, 0}, Row{":BUS3:FR:LEV", 0, 0}, Row{":BUS3:AUD:BCL:LEV", 0, 0},
                         Row{":BUS3:AUD:WSEL:LEV", 2, 0}, Row{":BUS3:AUD:DATA:LEV", 1, 0},
                         Row{":BUS3:AUD:FSYN:LEV", 3, 0}, Row{":BUS3:M1553:LOW:LEV", 0, 1},
                         Row{":BUS3:M1553:HIGH:LEV", 0, 0}, Row{":BUS3:MANC:LEV", 0, 0}, Row{":BUS3:SENT:LEV", 0, 0},
                         Row{":BUS3:A429:LOW:LEV", 0, 1}, Row{":BUS3:A429:HIGH:LEV", 0, 0},
                         Row{":BUS3:ONEW:LEV", 0, 0}, Row{":BUS3:I3C:DLEV", 1, 0}, Row{":BUS3:I3C:CLEV", 0, 0}}) {
        for (int ch = 0; ch < 4; ++ch) {
            dc->model().set_decode_level_code(ch, 0, 1000, false);
            dc->model().set_decode_level_code(ch, 1, -1000, false);
        }
        dc->set_decode_src(2, r.line, 3, false);
        set(std::string(r.head) + " " + (r.threshold == 0 ? "1.5" : "-1.5"));
        EXPECT_EQ(dc->get_decode_level(3, r.threshold), r.threshold == 0 ? 750 : -750) << r.head;
        EXPECT_EQ(dc->get_decode_level(3, 1 - r.threshold), r.threshold == 0 ? -1000 : 1000) << r.head;
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(BusCmd, LevelsOutsideTheCodeAndOnDigitalSources) {
    // Beyond the 16 bits of the code: the nearest code, never a wrapped one.
    y->get_model(0)->set_scale(kScaleHalfVolt, false);
    set(":BUS1:RS232:LEVel 40");
    EXPECT_EQ(dc->get_decode_level(0, 0), 32767);
    set(":BUS1:RS232:LEVel -40");
    EXPECT_EQ(dc->get_decode_level(0, 0), -32768);
    EXPECT_EQ(dc->get_decode_level(0, 1), -32768);
    // Above the screen the query answers the screen's edge and prompts.
    set(":BUS1:RS232:LEVel 3");
    EXPECT_EQ(dc->get_decode_level(0, 0), 3000);
    EXPECT_EQ(ask(":BUS1:RS232:LEV"), "2.000000e+00\r\n");

    // A digital source has no decode threshold: nothing is converted or stored.
    set_digital_channels(true);
    set(":BUS1:RS232:SOURce D3");
    for (int ch = 0; ch < 4; ++ch)
        dc->model().set_decode_level_code(ch, 0, 123, false);
    pushed.clear();
    set(":BUS1:RS232:LEVel 1.0");
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(pushed.empty());
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(dc->get_decode_level(ch, 0), 123);
    EXPECT_EQ(ask(":BUS1:RS232:LEV"), "0.000000e+00\r\n");
    set(":BUS1:RS232:LEVel \"1\"");
    EXPECT_EQ(errors(), std::vector<int>{-222});
}

TEST_F(BusCmd, MisoRowsKeepNothing) {
    const auto src = dc->get_decode_src(0, 1);
    set(":BUS1:SPI:SMISO CHAN2;:BUS1:SPI:MISO:LEVel 1.0");
    EXPECT_TRUE(errors().empty()) << "the sets are accepted";
    EXPECT_EQ(dc->get_decode_src(0, 1), src);
    EXPECT_EQ(ask(":BUS1:SPI:SMISO"), "");
    EXPECT_EQ(errors(), std::vector<int>{-221});
    EXPECT_EQ(ask(":BUS1:SPI:MISO:LEV"), "");
    EXPECT_EQ(errors(), std::vector<int>{-221});
}

TEST_F(BusCmd, SettingsReachTheDecodersRegisters) {
    // The decoder's synchronisation, run as the acquisition thread runs it for a bus that
    // decodes, programs what the commands stored.
    constexpr std::uint16_t kTypeReg = 2602, kLineReg = 2962, kPolarityReg = 2968;
    ASSERT_TRUE(hw_rig().attached);
    DecodeSystem sys(dc, hw_rig().hw);
    set(":BUS1:TYPe CAN;:BUS1:CAN:SOURce CHAN2;:BUS1:CAN:STYPe H");
    EXPECT_TRUE(errors().empty());
    hw_rig().fpga.clear_logs();
    sys.hw_sync(0);
    const Writes w = hw_rig().fpga.write_log();
    auto wrote = [&](std::uint16_t addr, std::uint16_t value) {
        return std::find(w.begin(), w.end(), osc::sim::RegWrite{addr, value}) != w.end();
    };
    EXPECT_TRUE(std::any_of(w.begin(), w.end(), [&](const osc::sim::RegWrite& r) { return r.addr == kTypeReg; }));
    EXPECT_TRUE(wrote(kPolarityReg, 0x4000)) << "CAN_H";
    EXPECT_TRUE(wrote(kLineReg, 1 << 8)) << "line 0 on CH2";
}

#undef F

} // namespace
