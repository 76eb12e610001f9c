// The digital channels' typed handlers, which no ":LA" row names yet, reached through a table
// of this test: limits, channel positions, labels, bus members and the bus suffix.
#include <string>
#include <vector>

#include "core/logic_analyzer/LogicAnalyzerModel.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_la.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"
#include "tests/support/temp_root.h"

namespace {

const scpi_choice_t kSwitch[] = {{"OFF", 0}, {"ON", 1}};
const scpi_choice_t kPresets[] = {{"TTL", 0}, {"CMOS5", 1}, {"CMOS33", 2}};
const scpi_choice_t kChannels[] = {{"D0", 0},  {"D1", 1},   {"D2", 2},   {"D3", 3},   {"D4", 4},       {"D5", 5},
                                   {"D6", 6},  {"D7", 7},   {"D8", 8},   {"D9", 9},   {"D10", 10},     {"D11", 11},
                                   {"D12", 12}, {"D13", 13}, {"D14", 14}, {"D15", 15}, {"CHANnel1", 16}, {"CHANnel2", 17}};
constexpr std::uint32_t kValue = SCPI_FLAG_VALUE, kChoice = SCPI_FLAG_CHOICE;

const scpi_cmd_entry_t kTestTable[] = {
    {":LXT:STATe[?]", scpi_dispatch, scpi_la_state_set, kChoice, 2, kSwitch, 0, nullptr, 0},
    {":LXT:CHANnel#:POSition[?]", scpi_dispatch, scpi_la_channel_position, kValue, 0, nullptr, 0, nullptr, 0},
    {":LXT:CHANnel#:LABel[?]", scpi_dispatch, scpi_la_lable_set, kValue, 0, nullptr, 0, nullptr, 0},
    {":LXT:POD#:THReshold[?]", scpi_dispatch, scpi_la_pod_threshold, kChoice | kValue, 3, kPresets, 0, nullptr, 0},
    {":LXT:DELay[?]", scpi_dispatch, scpi_la_delay_calibrate, kValue, 0, nullptr, 0, nullptr, 0},
    {":LXT:BUS#:JITTer[?]", scpi_dispatch, scpi_la_sbus_jitter_time, kValue, 0, nullptr, 0, nullptr, 0},
    {":LXT:BUS#:BITSet[?]", scpi_dispatch, scpi_la_sbus_bitset, kChoice, 18, kChannels, 0, nullptr, 0},
    {":LXT:BUS#:DISPlay[?]", scpi_dispatch, scpi_la_sbus_ctrl, kChoice, 2, kSwitch, 0, nullptr, 0},
    {":LXT:GROup#:APPend[?]", scpi_dispatch, scpi_la_group_append, kChoice, 18, kChannels, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

class LaHandlers : public SpecialSession {
protected:
    void SetUp() override {
        SpecialSession::SetUp();
        static scpi_cmd_group group(":LXT", kTestTable);
        la = get_logic_analyzer_control();
    }
    std::string ask(const std::string& head) { return send(head + "?\n"); }

    osc::test::TempRoot root;
    Logic_Analyzer_Control* la = nullptr;
};

TEST_F(LaHandlers, TimesAndThresholdsAreLimited) {
    struct Row {
        const char* set;
        int (*stored)(const Logic_Analyzer_Control&);
        int expect;
    };
    for (const Row& r : {
             Row{":LXT:BUS1:JITT 1E-3", [](const Logic_Analyzer_Control& l) { return int(l.get_bus_jitter_time(0, 0)); },
                 50000},
             Row{":LXT:BUS1:JITT -1E-9", [](const Logic_Analyzer_Control& l) { return int(l.get_bus_jitter_time(0, 0)); }, 0},
             Row{":LXT:BUS2:JITT 2E-6", [](const Logic_Analyzer_Control& l) { return int(l.get_bus_jitter_time(0, 1)); },
                 2000},
             Row{":LXT:DEL 2E-7", [](const Logic_Analyzer_Control& l) { return int(l.get_delay_cal(0)); }, 100},
             Row{":LXT:DEL -5E-8", [](const Logic_Analyzer_Control& l) { return int(l.get_delay_cal(0)); }, -50},
             Row{":LXT:POD1:THR CMOS5", [](const Logic_Analyzer_Control& l) { return int(l.get_l8_channel_threshold(0)); },
                 2500},
             Row{":LXT:POD2:THR 30", [](const Logic_Analyzer_Control& l) { return int(l.get_h8_channel_threshold(0)); },
                 20000},
             Row{":LXT:POD2:THR 1.2", [](const Logic_Analyzer_Control& l) { return int(l.get_h8_channel_threshold(0)); },
                 1200},
         }) {
        send(std::string(r.set) + "\n");
        EXPECT_EQ(r.stored(*la), r.expect) << r.set;
    }
    EXPECT_EQ(la->get_threshold_h8_is_custom(0), 1);
    EXPECT_EQ(ask(":LXT:POD2:THR"), "1.200000e+00\r\n");
    EXPECT_TRUE(errors().empty());
    // Suffixes beyond the pods and the two buses are not allowed.
    for (const char* cmd : {":LXT:POD3:THR 1\n", ":LXT:BUS3:JITT 1E-6\n", ":LXT:BUS3:DISP ON\n", ":LXT:BUS5:BITS?\n"}) {
        EXPECT_EQ(send(cmd), "") << cmd;
        EXPECT_EQ(errors(), std::vector<int>{-108}) << cmd;
    }
}

TEST_F(LaHandlers, LabelsKeepTheirLength) {
    send(":LXT:CHAN3:LAB \"pump\"\n");
    EXPECT_EQ(ask(":LXT:CHAN3:LAB"), "pump");
    send(":LXT:CHAN3:LAB \"" + std::string(40, 'x') + "\"\n");
    EXPECT_EQ(errors(), std::vector<int>{-222}) << "more than 31 characters";
    EXPECT_EQ(ask(":LXT:CHAN3:LAB"), "pump");
    send(":LXT:CHAN16:LAB \"x\"\n");
    EXPECT_EQ(errors(), std::vector<int>{-108});
}

TEST_F(LaHandlers, PositionsMoveAmongTheActiveChannels) {
    for (int ch = 0; ch < 16; ++ch)
        la->model().channel(ch).channel_active->set(ch < 3 ? 1 : 0, false);
    for (int ch = 0; ch < 3; ++ch)
        la->set_channel_position(0, ch, static_cast<std::uint8_t>(ch), false);
    send(":LXT:CHAN0:POS 9\n");
    EXPECT_EQ(la->get_channel_position(0, 0), 2) << "beyond the last: last";
    EXPECT_EQ(la->get_channel_position(0, 1), 0);
    EXPECT_EQ(la->get_channel_position(0, 2), 1);
    send(":LXT:CHAN0:POS -3\n");
    EXPECT_EQ(la->get_channel_position(0, 0), 0);
    EXPECT_EQ(la->get_channel_position(0, 1), 1);
    EXPECT_EQ(ask(":LXT:CHAN2:POS"), "2\r\n");
    EXPECT_TRUE(errors().empty());
}

TEST_F(LaHandlers, BusMembersAndGroups) {
    send(":LXT:BUS1:BITS D1,D3,CHANnel1\n");
    EXPECT_EQ(ask(":LXT:BUS1:BITS"), "D1,D3,CHANnel1");
    EXPECT_EQ(la->get_bus_bitwidth(0, 0), 3);
    send(":LXT:BUS1:BITS D2\n");
    EXPECT_EQ(ask(":LXT:BUS1:BITS"), "D2");
    EXPECT_EQ(la->get_channel_bus_id(0, 1) & 1u, 0u) << "members not named leave the bus";
    la->set_channel_group_id(0, 5, 0, false);
    send(":LXT:GRO2:APP D5,CHANnel2\n");
    EXPECT_EQ(la->get_channel_group_id(0, 5), 2);
    EXPECT_TRUE(errors().empty());
    send(":LXT:GRO2:APP? \n");
    EXPECT_EQ(errors(), std::vector<int>{-200}) << "no query form";
}

} // namespace
