// The protocol rows of the ":TRIGger" group over an in-memory session: every row set and
// queried, the limits and couplings of the particular rows, the bit patterns at their reply
// widths, the patterns chosen by a condition, and the refused texts.
#include <cstring>
#include <string>
#include <vector>

#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerSystemLinks.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_trigger.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"

namespace {

class TriggerProtocol : public SpecialSession {
protected:
    void SetUp() override {
        SpecialSession::SetUp();
        ASSERT_TRUE(create_trigger_control());
        tc = get_trigger_controller();
        set_trigger_system_links(&links);
    }
    void TearDown() override {
        set_trigger_system_links(nullptr);
        SpecialSession::TearDown();
    }
    struct Links : TriggerSystemLinks {
        bool la_active() override { return true; }
    };
    // A set that must be taken without an error.
    void set(const std::string& command) {
        send(command + "\n");
        EXPECT_EQ(errors(), std::vector<int>{}) << command;
    }

    TriggerControl* tc = nullptr;
    Links links;
};

// Second-level nodes of the table in order, with their rows.
TEST(TriggerProtocolTable, ProtocolNodesFollowTheStandardTypesInOrder) {
    const scpi_cmd_entry_t* t = scpi_trigger_table();
    ASSERT_EQ(scpi_trigger_table_size(), 322);
    std::vector<std::pair<std::string, int>> nodes;
    for (int i = 94; i < scpi_trigger_table_size(); ++i) {
        const std::string p = t[i].pattern + 9;  // past ":TRIGger:"
        const std::string node = p.substr(0, p.find_first_of(":["));
        if (nodes.empty() || nodes.back().first != node)
            nodes.emplace_back(node, 0);
        ++nodes.back().second;
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"RS232", 10}, {"I2C", 10},   {"SPI", 18},   {"CAN", 10},  {"CANFD", 13},   {"CANXL", 18},
        {"LIN", 13},   {"FR", 18},    {"AUDio", 25}, {"M1553", 23}, {"MANC", 20},   {"SENT", 19},
        {"A429", 9},   {"ONEWire", 11}, {"I3C", 11}};
    EXPECT_EQ(nodes, expected);
}

// Every choice row of the protocols: each value set by its first name reads back as that name,
// so every row's getter and setter reach the same cell.
TEST_F(TriggerProtocol, EveryChoiceRowReadsBackWhatItSets) {
    const scpi_cmd_entry_t* t = scpi_trigger_table();
    int rows = 0;
    for (int i = 94; i < scpi_trigger_table_size(); ++i) {
        const scpi_cmd_entry_t& e = t[i];
        // Source rows are the shared handlers'; the two rows without a cell store nothing.
        if (e.choice_count == 0 || std::strcmp(e.choices[0].name, "CHANnel1") == 0 ||
            std::strstr(e.pattern, "MISO") != nullptr)
            continue;
        std::string head(e.pattern);
        head.resize(head.size() - 3);  // "[?]"
        for (std::uint32_t k = 0; k < e.choice_count; ++k) {
            bool first = true;
            for (std::uint32_t j = 0; j < k; ++j)
                first = first && e.choices[j].value != e.choices[k].value;
            if (!first)
                continue;
            set(head + " " + e.choices[k].name);
            EXPECT_EQ(send(head + "?\n"), std::string(e.choices[k].name) + "\r\n") << head;
        }
        ++rows;
    }
    EXPECT_GT(rows, 80);
    EXPECT_EQ(errors(), std::vector<int>{});
}

TEST_F(TriggerProtocol, SetsAndQueriesWithTheirLimits) {
    struct Row {
        const char* set;    // set commands, ';'-joined
        const char* query;
        const char* reply;
    };
    const Row rows[] = {
        {":TRIG:RS232:BAUD 9.6KHZ", ":TRIG:RS232:BAUD?", "9600\r\n"},
        {":TRIG:RS232:BAUD 50", ":TRIG:RS232:BAUD?", "100\r\n"},
        {":TRIG:RS232:BAUD 30000000", ":TRIG:RS232:BAUD?", "29491200\r\n"},
        {":TRIG:RS232:WIDT 7", ":TRIG:RS232:WIDT?", "7\r\n"},
        {":TRIG:RS232:STOP 2", ":TRIG:RS232:STOP?", "2\r\n"},
        {":TRIG:RS232:QUAL CERR", ":TRIG:RS232:QUAL?", "CERRor\r\n"},
        {":TRIG:RS232:DATA \"1x0\"", ":TRIG:RS232:DATA?", "000001X0\n"},
        {":TRIG:RS232:DATA \"1111000011X0\"", ":TRIG:RS232:DATA?", "000011X0\n"},
        {":TRIG:I2C:AWID 7;:TRIG:I2C:ADDR \"1010X01\"", ":TRIG:I2C:ADDR?", "1010X01\n"},
        {":TRIG:I2C:AWID 10", ":TRIG:I2C:ADDR?", "0001010X01\n"},
        {":TRIG:I2C:QUAL ADDR", ":TRIG:I2C:QUAL?", "ADDRess\r\n"},
        {":TRIG:I2C:DIR WRIT", ":TRIG:I2C:DIR?", "WRITe\r\n"},
        {":TRIG:SPI:DLEN 8;:TRIG:SPI:DWID 40", ":TRIG:SPI:DWID?;DLEN?", "32;4\r\n"},
        {":TRIG:SPI:DWID 8;:TRIG:SPI:DLEN 40", ":TRIG:SPI:DLEN?", "16\r\n"},
        {":TRIG:SPI:DWID 5;:TRIG:SPI:DLEN 40", ":TRIG:SPI:DLEN?", "25\r\n"},
        {":TRIG:SPI:DLEN 0", ":TRIG:SPI:DLEN?", "1\r\n"},
        {":TRIG:SPI:DLEN 3;:TRIG:SPI:DATA \"1X\"", ":TRIG:SPI:DATA?", "00000000000001X\n"},
        {":TRIG:SPI:TIM 100NS", ":TRIG:SPI:TIM?", "9.600000e-08\r\n"},
        {":TRIG:SPI:TIM 5", ":TRIG:SPI:TIM?", "1.000000e+00\r\n"},
        {":TRIG:SPI:MOD TIM", ":TRIG:SPI:MOD?", "TIMeout\r\n"},
        {":TRIG:SPI:MISO:POL NEG", ":TRIG:SPI:MOD?", "TIMeout\r\n"},
        {":TRIG:CAN:BAUD 5000", ":TRIG:CAN:BAUD?", "10000\r\n"},
        {":TRIG:CAN:BAUD 500KHZ", ":TRIG:CAN:BAUD?", "500000\r\n"},
        {":TRIG:CAN:IDF STAN;:TRIG:CAN:ID \"1X0\"", ":TRIG:CAN:ID?", "000000001X0\n"},
        {":TRIG:CAN:IDF EXT", ":TRIG:CAN:ID?", "000000000000000000000000001X0\n"},
        {":TRIG:CAN:IDD write", ":TRIG:CAN:IDD?", "WRITE\r\n"},
        {":TRIG:CAN:DLEN 8", ":TRIG:CAN:DLEN?", "8\r\n"},
        {":TRIG:CAN:QUAL CRCERR", ":TRIG:CAN:QUAL?", "CRCERRor\r\n"},
        {":TRIG:CANFD:BAUD 5000", ":TRIG:CANFD:BAUD?", "10000\r\n"},
        {":TRIG:CANFD:FD:BAUD 5000", ":TRIG:CANFD:FD:BAUD?", "5000\r\n"},
        {":TRIG:CANFD:FD:BAUD 500", ":TRIG:CANFD:FD:BAUD?", "1000\r\n"},
        {":TRIG:CANFD:SPOS 95", ":TRIG:CANFD:SPOS?", "9.000000e+01\n"},
        {":TRIG:CANFD:IDF FDST;:TRIG:CANFD:ID \"1\"", ":TRIG:CANFD:ID?", "00000000001\n"},
        {":TRIG:CANFD:IDF FDEX", ":TRIG:CANFD:ID?", "00000000000000000000000000001\n"},
        {":TRIG:CANFD:DLEN -5", ":TRIG:CANFD:DLEN?", "1\r\n"},
        {":TRIG:CANFD:DLEN 300", ":TRIG:CANFD:DLEN?", "16\r\n"},
        {":TRIG:CANFD:DATA:OFFS 70", ":TRIG:CANFD:DATA:OFFS?", "63\r\n"},
        {":TRIG:CANFD:DATA:OFFS:CTL ON", ":TRIG:CANFD:DATA:OFFS:CTL?", "1\r\n"},
        {":TRIG:CANXL:XL:BAUD 20MHZ", ":TRIG:CANXL:XL:BAUD?", "10000000\r\n"},
        {":TRIG:CANXL:BAUD 9000", ":TRIG:CANXL:BAUD?", "10000\r\n"},
        {":TRIG:CANXL:SPOS 10", ":TRIG:CANXL:SPOS?", "3.000000e+01\n"},
        {":TRIG:CANXL:DLEN 16;:TRIG:CANXL:DATA:OFFS 3000", ":TRIG:CANXL:DATA:OFFS?", "2032\r\n"},
        {":TRIG:CANXL:DLEN 1;:TRIG:CANXL:DATA:OFFS 3000", ":TRIG:CANXL:DATA:OFFS?", "2047\r\n"},
        {":TRIG:CANXL:DATA:OFFS -3", ":TRIG:CANXL:DATA:OFFS?", "0\r\n"},
        {":TRIG:CANXL:AF \"1\"", ":TRIG:CANXL:AF?", "00000000000000000000000000000001\n"},
        {":TRIG:CANXL:FRAM:TYP OVERL", ":TRIG:CANXL:FRAM:TYP?", "OVERLoad\r\n"},
        {":TRIG:CANXL:IDF EXT;:TRIG:CANXL:ID \"1X\"", ":TRIG:CANXL:ID?", "0000000000000000000000000001X\n"},
        {":TRIG:LIN:BAUD 19.2KHZ", ":TRIG:LIN:BAUD?", "19200\r\n"},
        {":TRIG:LIN:ID:PAR ON;:TRIG:LIN:ID \"10X101\"", ":TRIG:LIN:ID?", "0010X101\n"},
        {":TRIG:LIN:ID:PAR OFF", ":TRIG:LIN:ID?;ID:PAR?", "10X101;0\r\n"},
        {":TRIG:LIN:LENG 12", ":TRIG:LIN:LENG?", "8\r\n"},
        {":TRIG:LIN:DLEN 3;:TRIG:LIN:DATA \"1\"", ":TRIG:LIN:DATA?", "000000000000000000000001\n"},
        {":TRIG:LIN:VERS ANY", ":TRIG:LIN:VERS?", "ANY\r\n"},
        {":TRIG:FR:BAUD 1000000", ":TRIG:FR:BAUD?", "2500000\r\n"},
        {":TRIG:FR:BAUD 10MHZ", ":TRIG:FR:BAUD?", "10000000\r\n"},
        {":TRIG:FR:HEAD \"1X001\"", ":TRIG:FR:HEAD?", "1X001\n"},
        {":TRIG:FR:STAT \"11111111\"", ":TRIG:FR:STAT?", "1111111\n"},
        {":TRIG:FR:CYCL \"XXXXXX\"", ":TRIG:FR:CYCL?", "XXXXXX\n"},
        {":TRIG:FR:ID \"1111000011110000\"", ":TRIG:FR:ID?", "00011110000\n"},
        {":TRIG:FR:DATA:OFFS 300", ":TRIG:FR:DATA:OFFS?", "253\r\n"},
        {":TRIG:FR:DLEN 17", ":TRIG:FR:DLEN?", "16\r\n"},
        {":TRIG:FR:ERR STAT", ":TRIG:FR:ERR?", "STATic\r\n"},
        {":TRIG:FR:EOF DYN", ":TRIG:FR:EOF?", "DYNamic\r\n"},
        {":TRIG:AUD:FORM STAN", ":TRIG:AUD:FORM?", "STANdard\r\n"},
        {":TRIG:AUD:DLEN 40", ":TRIG:AUD:DLEN?", "32\r\n"},
        {":TRIG:AUD:DLEN 8;:TRIG:AUD:DATA \"1x0\"", ":TRIG:AUD:DATA?", "000001X0\n"},
        {":TRIG:AUD:TDM:CLOC 32;:TRIG:AUD:TDM:DLEN 24;:TRIG:AUD:TDM:DEL 20;:TRIG:AUD:TDM:CLOC 16",
         ":TRIG:AUD:TDM:CLOC?;DLEN?;DEL?", "16;16;16\r\n"},
        {":TRIG:AUD:TDM:DEL 20", ":TRIG:AUD:TDM:DEL?", "15\r\n"},
        {":TRIG:AUD:TDM:DLEN 30", ":TRIG:AUD:TDM:DLEN?", "16\r\n"},
        {":TRIG:AUD:TDM:CHAN 70", ":TRIG:AUD:TDM:CHAN?", "63\r\n"},
        {":TRIG:AUD:FORM TDM", ":TRIG:AUD:DATA?;TDM:DATA?", "00000000000001X0;00000000000001X0\n"},
        {":TRIG:M1553:PAR 1", ":TRIG:M1553:PAR?", "1\r\n"},
        {":TRIG:M1553:TADD \"1X1\"", ":TRIG:M1553:TADD?", "001X1\n"},
        {":TRIG:M1553:TYP COMMAND", ":TRIG:M1553:TYP?", "COMMand\r\n"},
        {":TRIG:M1553:DATA \"11110000111100001010\"", ":TRIG:M1553:DATA?", "0000111100001010\n"},
        {":TRIG:A429:SDI \"111\"", ":TRIG:A429:SDI?", "11\n"},
        {":TRIG:A429:DATA \"111111111111111111111111\"", ":TRIG:A429:DATA?", "1111111111111111111\n"},
        {":TRIG:A429:BAUD 2000000", ":TRIG:A429:BAUD?", "1000000\r\n"},
        {":TRIG:MANC:BAUD 100", ":TRIG:MANC:BAUD?", "500\r\n"},
        {":TRIG:MANC:WSIZ 16", ":TRIG:MANC:WSIZ?", "8\r\n"},
        {":TRIG:MANC:BIT 260", ":TRIG:MANC:BIT?", "32\r\n"},
        {":TRIG:MANC:BIT 0", ":TRIG:MANC:BIT?", "1\r\n"},
        {":TRIG:MANC:QUAL HEAD;:TRIG:MANC:HEAD 8;:TRIG:MANC:DATA \"1X10\"", ":TRIG:MANC:DATA?", "00001X10\n"},
        {":TRIG:MANC:HEAD 0", ":TRIG:MANC:DATA?", "\n"},
        {":TRIG:SENT:CPER 3e-6", ":TRIG:SENT:CPER?", "3.000000e-06\r\n"},
        {":TRIG:SENT:CPER 1e-7", ":TRIG:SENT:CPER?", "5.000000e-07\r\n"},
        {":TRIG:SENT:CPER 1", ":TRIG:SENT:CPER?", "3.000000e-04\r\n"},
        {":TRIG:SENT:HALF 6;:TRIG:SENT:FAST:HALF 6;:TRIG:SENT:HALF 3", ":TRIG:SENT:FAST:HALF?", "3\r\n"},
        {":TRIG:SENT:FAST:HALF 5", ":TRIG:SENT:FAST:HALF?", "3\r\n"},
        {":TRIG:SENT:FAST:DISP DATA;:TRIG:SENT:FAST:DATA \"1\"", ":TRIG:SENT:FAST:DATA?", "000000000001\n"},
        {":TRIG:SENT:FAST:CRC \"10000\"", ":TRIG:SENT:FAST:CRC?", "1111\n"},
        {":TRIG:SENT:TOL 50;:TRIG:SENT:LTOL 1", ":TRIG:SENT:TOL?;LTOL?", "30;3\r\n"},
        // Enhanced message (IDData): an 8-bit ID and 12 data bits in format A, 4 and 16 in B.
        {":TRIG:SENT:SLOW:TYP IDD;:TRIG:SENT:FRAM A", ":TRIG:SENT:SLOW:ID?;DATA?", "00000000;000000000000\n"},
        {":TRIG:SENT:FRAM B", ":TRIG:SENT:SLOW:ID?;DATA?", "0000;0000000000000000\n"},
        // Short message (SIDD): a 4-bit ID and 8 data bits in either format.
        {":TRIG:SENT:SLOW:TYP SIDD", ":TRIG:SENT:SLOW:ID?;DATA?", "0000;00000000\n"},
        {":TRIG:SENT:SLOW:TYP CRC", ":TRIG:SENT:SLOW:CRC?", "000000\n"},
        {":TRIG:SENT:SLOW:TYP SCRC", ":TRIG:SENT:SLOW:CRC?", "0000\n"},
        {":TRIG:SENT:SLOW:TYP SYNC", ":TRIG:SENT:SLOW:ID?;DATA?;CRC?", "0000;;0000\n"},  // the data row answers nothing
        {":TRIG:ONEW:ID \"10X1000000000001\"", ":TRIG:ONEW:ID?",
         "00000000000000000000000000000000000000000000000010X1000000000001\n"},
        {":TRIG:ONEW:CUST:CMD1 \"1X1\"", ":TRIG:ONEW:CUST:CMD1?", "00000101\n"},
        {":TRIG:ONEW:CUST:GAP 0", ":TRIG:ONEW:CUST:GAP?", "1\r\n"},
        {":TRIG:ONEW:CUST:GAP 1000", ":TRIG:ONEW:CUST:GAP?", "255\r\n"},
        {":TRIG:ONEW:CMD SEAR", ":TRIG:ONEW:CMD?", "SEARch\r\n"},
        {":TRIG:I3C:QUAL SDRR", ":TRIG:I3C:QUAL?", "SDRRestart\r\n"},
        {":TRIG:I3C:QUAL SDRRESET", ":TRIG:I3C:QUAL?", "SDRReset\r\n"},
        {":TRIG:I3C:DBYT 9", ":TRIG:I3C:DBYT?", "4\r\n"},
        {":TRIG:I3C:DBYT 2;:TRIG:I3C:DATA \"1X\"", ":TRIG:I3C:DATA?", "000000000000001X\n"},
        {":TRIG:I3C:ADDR \"1010X1X\"", ":TRIG:I3C:ADDR?", "1010X1X\n"},
    };
    for (const Row& r : rows) {
        set(r.set);
        EXPECT_EQ(send(std::string(r.query) + "\n"), r.reply) << r.set;
        EXPECT_EQ(errors(), std::vector<int>{}) << r.query;
    }
}

TEST_F(TriggerProtocol, PatternsReachTheirCells) {
    set(":TRIG:RS232:DATA \"1x0\"");
    EXPECT_EQ(tc->get_uart_data(), 4);
    EXPECT_EQ(tc->get_uart_mask(), 2);
    set(":TRIG:I2C:DBYT 2;:TRIG:I2C:DATA \"0000000111111111\"");
    EXPECT_EQ(tc->get_i2c_data()[0], 0xFF);
    EXPECT_EQ(tc->get_i2c_data()[1], 0x01);
    EXPECT_EQ(send(":TRIG:I2C:DATA?\n"), "0000000111111111\n");
    set(":TRIG:FR:HEAD \"1X001\"");
    EXPECT_EQ(tc->get_flexray_indicator_bit(), 17);
    EXPECT_EQ(tc->get_flexray_indicator_bit_mask(), 8);
    set(":TRIG:FR:STAT \"11111111\"");
    EXPECT_EQ(tc->get_flexray_static_load_len(), 127);
    set(":TRIG:M1553:TADD \"1010X\"");
    EXPECT_EQ(tc->get_mil1553_rt_addr(), 20);
    EXPECT_EQ(tc->get_mil1553_rt_addr_mask(), 1);
    set(":TRIG:A429:DATA \"111111111111111111111111\"");
    EXPECT_EQ(tc->get_arinc429_data(), 0xFFFFFu);
    set(":TRIG:I3C:ADDR \"1010X1X\"");
    EXPECT_EQ(tc->get_i3c_address()[0], 0x52);
    EXPECT_EQ(tc->get_i3c_address_mask()[0], 0x05);
    set(":TRIG:AUD:DATA \"" + std::string(8, '0') + std::string(32, '1') + "\"");
    EXPECT_EQ(tc->get_i2s_data()[3], 0xFF) << "a 40-character pattern keeps its last 32 bits";
    // Width x count stays within the SPI cells, so a query never reads past them.
    set(":TRIG:SPI:DWID 32;:TRIG:SPI:DLEN 32");
    EXPECT_EQ(tc->get_spi_frame_len(), 4);
    EXPECT_EQ(send(":TRIG:SPI:DATA?\n").size(), 129u);
    // A length of nine bytes, which the cell allows, answers the eight the data cells hold.
    tc->set_lin_byte_len(8, false);
    EXPECT_EQ(send(":TRIG:LIN:DATA?\n").size(), 65u);
}

TEST_F(TriggerProtocol, ConditionChoosesThePatternCells) {
    const auto header = tc->get_man_header();
    set(":TRIG:MANC:QUAL DATA;:TRIG:MANC:BIT 4;:TRIG:MANC:DATA \"1X10\"");
    EXPECT_EQ(tc->get_man_data(), 0b1010u);
    EXPECT_EQ(tc->get_man_data_mask(), 0b0100u);
    EXPECT_EQ(tc->get_man_header(), header);
    set(":TRIG:MANC:QUAL SOF;:TRIG:MANC:DATA \"1111\"");
    EXPECT_EQ(tc->get_man_data(), 0b1010u) << "no cells for SOF: nothing stored";
    EXPECT_EQ(send(":TRIG:MANC:DATA?\n"), "\n");

    // The slow conditions name the cells the trigger compares: SID, SDATA, SCRC and SIDD the
    // short message's ("short" cells), ID, DATA, CRC and IDData the enhanced one's ("long").
    set(":TRIG:SENT:SLOW:TYP SIDD;:TRIG:SENT:SLOW:ID \"1X01\";:TRIG:SENT:SLOW:DATA \"10000001\"");
    EXPECT_EQ(tc->get_sent_id_short(), 0b1001);
    EXPECT_EQ(tc->get_sent_id_short_mask(), 0b0100);
    EXPECT_EQ(tc->get_sent_data_short(), 0x81u);
    set(":TRIG:SENT:SLOW:TYP DATA;:TRIG:SENT:SLOW:DATA \"111100000001\"");
    EXPECT_EQ(tc->get_sent_data_long(), 0xF01u);
    EXPECT_EQ(tc->get_sent_data_short(), 0x81u);
    set(":TRIG:SENT:SLOW:TYP IDD;:TRIG:SENT:SLOW:ID \"1010X101\"");
    EXPECT_EQ(tc->get_sent_id_long(), 0b10100101);
    EXPECT_EQ(tc->get_sent_id_long_mask(), 0b00001000);
    EXPECT_EQ(tc->get_sent_id_short(), 0b1001);
    set(":TRIG:SENT:SLOW:TYP CRC;:TRIG:SENT:SLOW:CRC \"101X01\"");
    EXPECT_EQ(tc->get_sent_crc_long(), 0b101001);
    EXPECT_EQ(send(":TRIG:SENT:SLOW:CRC?\n"), "101X01\n");
    set(":TRIG:SENT:SLOW:TYP SCRC;:TRIG:SENT:SLOW:CRC \"1X10\"");
    EXPECT_EQ(tc->get_sent_crc_short(), 0b1010);
    EXPECT_EQ(tc->get_sent_crc_short_mask(), 0b0100);
    EXPECT_EQ(tc->get_sent_crc_long(), 0b101001);
}

TEST_F(TriggerProtocol, RefusedParametersChangeNothing) {
    set(":TRIG:CAN:ID \"101\"");
    struct Row {
        const char* command;
        int error;
    };
    const std::string too_long = ":TRIG:CAN:ID \"" + std::string(600, '1') + "\"\n";
    for (const Row& r : {Row{":TRIG:CAN:ID \"0101 1010\"\n", -200}, Row{":TRIG:CAN:ID \"1A\"\n", -200},
                         Row{":TRIG:CAN:ID 101\n", -222}, Row{too_long.c_str(), -222},
                         Row{":TRIG:CAN:IDD WRIT\n", -101}, Row{":TRIG:CAN:BAUD \"5\"\n", -222},
                         Row{":TRIG:CAN:BAUD\n", -226}}) {
        send(r.command);
        EXPECT_EQ(errors(), std::vector<int>{r.error}) << r.command;
    }
    EXPECT_EQ(tc->get_can_id()[0], 5);
    EXPECT_EQ(tc->get_can_id()[1], 0);
    // A stored value no choice names has no answer.
    tc->set_lin_condition(8, false);
    EXPECT_EQ(send(":TRIG:LIN:QUAL?\n"), "");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    // The rows that store nothing accept a set; their queries have nothing to answer.
    set(":TRIG:SPI:SMISO D3;:TRIG:SPI:MISO:LEV 1.5");
    send(":TRIG:SPI:SMISO?\n");
    EXPECT_EQ(errors(), std::vector<int>{-221});
}

} // namespace
