// The ":CHANnel#" group over an in-memory session on the simulated board's vertical
// controller: the three header-number mappings, the reply forms, the bandwidth, load, probe,
// select and label rules, and the probe identity reply.
#include "core/channel_board/ChannelBoard.h"
#include "core/channel_board/ProbeControl.h"
#include "tests/plugins/scpi/scpi_cmd/core_rig_session.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_channel.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ChannelCmd : public CoreRigSession {
protected:
    void SetUp() override {
        ScpiCmdSession::SetUp();
        scpi_cmd_channel_register();
        rig();
        y = rig().y;
        for (int ch = 0; ch < 4; ++ch) {
            YModel* m = y->get_model(ch);
            m->set_active(ch < 2, false);
            m->set_unit(0, false);
            m->set_probe(1, false);
            m->set_impedance(0, false);
            y->set_bandwidth_limit(ch, 0, false);
            ProbeControl::instance().set_probe_state(ch, 0, false);
        }
        ChannelOrder::instance().select_channel(0);
        errors();
    }
    YModel* model(int id) { return y->get_model(id); }

    YControl* y = nullptr;
};

TEST_F(ChannelCmd, HeaderNumbersMapToChannels) {
    // Scale: 5..8 and 9..12 both address the reference channels.
    model(8)->set_scale(3, false);
    const double refa = y->get_scale_value(8);
    EXPECT_NEAR(number(":CHAN5:SCAL?\n"), refa, refa * 1e-6);
    EXPECT_NEAR(number(":CHAN9:SCAL?\n"), refa, refa * 1e-6);
    // Position: 5 is MATH1.
    model(4)->set_position(1000, false);
    EXPECT_DOUBLE_EQ(number(":CHAN5:POS?\n"), 2.0);
    model(4)->set_position(0, false);

    struct Row {
        const char* command;
        int error;
    };
    for (const Row& r : {Row{":CHAN13:COUP?\n", -222}, Row{":CHAN0:SCAL?\n", -222}, Row{":CHAN1:COUP\n", -226},
                         Row{":CHAN1:COUP? DC\n", -226}, Row{":CHAN6:COUP?\n", -108}, Row{":CHAN1:COUP XX\n", -101}}) {
        send(r.command);
        EXPECT_EQ(errors(), std::vector<int>{r.error}) << r.command;
    }
    // An analog-only query on another channel answers nothing at all.
    EXPECT_EQ(send(":CHAN6:PROB:ID?\n"), "");
    EXPECT_EQ(errors(), std::vector<int>{-108});
}

TEST_F(ChannelCmd, ReplyForms) {
    struct Row {
        const char* set;
        const char* query;
        const char* reply;
    };
    for (const Row& r : {Row{":CHAN1:DISP ON\n", ":CHAN1:DISP?\n", "1\r\n"},
                         Row{":CHAN1:COUP AC\n", ":CHAN1:COUP?\n", "AC\r\n"},
                         Row{":CHAN1:COUP DC\n", ":CHAN1:COUP?\n", "DC\r\n"},
                         Row{":CHAN2:INV 1\n", ":CHAN2:INV?\n", "1\r\n"},
                         Row{":CHAN2:INV OFF\n", ":CHAN2:INV?\n", "0\r\n"},
                         Row{":CHAN1:UNIT WATT\n", ":CHAN1:UNIT?\n", "WATTs\r\n"},
                         Row{":CHAN1:UNIT VOLT\n", ":CHAN1:UNIT?\n", "VOLTs\r\n"},
                         Row{":CHAN1:PROB:BTN SING\n", ":CHAN1:PROB:BTN?\n", "SINGle\r\n"},
                         Row{":CHAN1:PROB:HEAD 1\n", ":CHAN1:PROB:HEAD?\n", "1\r\n"},
                         Row{":CHAN1:LAB:ENAB ON\n", ":CHAN1:LAB:ENAB?\n", "1\r\n"},
                         Row{":CHAN1:LAB \"ABCDEFGHIJKLMNOPQRST\"\n", ":CHAN1:LAB?\n", "ABCDEFGHIJKLMNOP"},
                         Row{":CHAN1:VERN 1\n", ":CHAN1:VERN?\n", "1\r\n"},
                         Row{":CHAN1:VERN 0\n", ":CHAN1:VERN?\n", "0\r\n"},
                         Row{":CHAN1:POS 1.5\n", ":CHAN1:POS?\n", "1.500000e+00\r\n"},
                         Row{":CHAN1:POS 0\n", ":CHAN1:COLOR?\n", "FFFF00"}}) {
        send(r.set);
        EXPECT_EQ(send(r.query), r.reply) << r.set;
    }
    EXPECT_TRUE(errors().empty());
    send(":CHAN1:COLOR 5\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
}

TEST_F(ChannelCmd, BandwidthLimit) {
    send(":CHAN1:BWL 10\n");
    EXPECT_EQ(model(0)->get_bandwidth(), 2);
    EXPECT_EQ(model(0)->get_custom_bw(), 50u);
    EXPECT_EQ(send(":CHAN1:BWL?\n"), "5.000000e+01\r\n");
    send(":CHAN1:BWL 20M\n");
    EXPECT_EQ(send(":CHAN1:BWL?\n"), "2.000000e+07\r\n");
    send(":CHAN1:BWL FULL\n");
    EXPECT_EQ(send(":CHAN1:BWL?\n"), "FULL\r\n");
    EXPECT_TRUE(errors().empty());
}

// Only 1 MΩ is offered, as on the panel: a request for 50 Ω succeeds and leaves 1 MΩ, which
// the query tells.
TEST_F(ChannelCmd, LoadFiftyLeavesOneMegohm) {
    send(":CHAN2:LOAD 50\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(model(1)->get_impedance(), 0);
    EXPECT_EQ(send(":CHAN2:LOAD?\n"), "1000000\r\n");
    send(":CHAN2:LOAD 1M\n");
    EXPECT_TRUE(errors().empty());
}

TEST_F(ChannelCmd, ProbeFactorAndBias) {
    send(":CHAN1:PROB 10\n");
    EXPECT_FLOAT_EQ(model(0)->get_probe(), 10);
    EXPECT_DOUBLE_EQ(number(":CHAN1:PROB?\n"), 10);
    // The factor's own unit, X, with or without a blank; another unit is refused.
    for (const char* cmd : {":CHAN1:PROB 100X\n", ":CHAN1:PROB 100 X\n"}) {
        model(0)->set_probe(1, false);
        send(cmd);
        EXPECT_EQ(errors(), std::vector<int>{}) << cmd;
        EXPECT_FLOAT_EQ(model(0)->get_probe(), 100) << cmd;
    }
    send(":CHAN1:PROB 10 V\n");
    EXPECT_EQ(errors(), std::vector<int>{-131});
    EXPECT_FLOAT_EQ(model(0)->get_probe(), 100);
    send(":CHAN1:PROB 10\n");
    // A current probe is given and answered in amperes per volt.
    model(0)->set_unit(1, false);
    send(":CHAN1:PROB 10\n");
    EXPECT_FLOAT_EQ(model(0)->get_probe(), 0.1f);
    EXPECT_NEAR(number(":CHAN1:PROB?\n"), 10, 1e-5);
    send(":CHAN1:PROB 0\n");
    EXPECT_EQ(errors(), std::vector<int>{-222});
    EXPECT_FLOAT_EQ(model(0)->get_probe(), 0.1f);
    model(0)->set_unit(0, false);
    model(0)->set_probe(10, false);

    // The bias is stored per probe volt and answered at the probe tip.
    send(":CHAN1:BIASV 2\n");
    EXPECT_NEAR(number(":CHAN1:BIASV?\n"), 2, 1e-4);
    send(":CHAN1:BIASV:ZERO\n");
    EXPECT_DOUBLE_EQ(number(":CHAN1:BIASV?\n"), 0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ChannelCmd, SelectTakesNoValueAndOnlyActiveChannels) {
    send(":CHAN1:SEL ON\n");
    EXPECT_EQ(errors(), std::vector<int>{-226});
    send(":CHAN2:SEL\n");
    EXPECT_EQ(ChannelOrder::instance().selected(), 1);
    EXPECT_EQ(send(":CHAN2:SEL?;:CHAN1:SEL?\n"), "1;0\r\n");
    send(":CHAN3:SEL\n");
    EXPECT_EQ(ChannelOrder::instance().selected(), 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ChannelCmd, ProbeIdentityFitsItsReply) {
    EXPECT_EQ(send(":CHAN1:PROB:ID?\n"), "***,***,***,***\r\n");
    ChannelBoard* board = create_channel_board();
    ChannelProbeInfo p = board->probe_info(0);
    p.id = "TP";
    p.type = "Passive";
    p.serial_number = "SN1";
    p.ratio = "X10";
    board->set_probe_info(0, p);
    ProbeControl::instance().set_probe_state(0, 1, false);
    EXPECT_EQ(send(":CHAN1:PROB:ID?\n"), "TP,Passive,SN1,X10\r\n");
    // Fields as long as the board's text can make them are cut; the reply keeps its form.
    p.id = p.type = p.serial_number = p.ratio = std::string(200, 'A');
    board->set_probe_info(0, p);
    const std::string reply = send(":CHAN1:PROB:ID?\n");
    EXPECT_LT(reply.size(), 100u);
    EXPECT_EQ(reply.substr(reply.size() - 2), "\r\n");
    EXPECT_EQ(std::count(reply.begin(), reply.end(), ','), 3);
    ProbeControl::instance().set_probe_state(0, 0, false);
    p = ChannelProbeInfo{};
}

} // namespace
