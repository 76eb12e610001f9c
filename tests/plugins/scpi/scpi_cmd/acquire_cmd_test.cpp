// The ":ACQuire" and ":TIMebase" groups over an in-memory session on the simulated board's
// acquisition, timebase and area-zoom controllers: the choice lists, the memory-depth mapping,
// the scale, offset and position conversions, the XY pairs, the zoom area and the refusals
// while a recording runs.
#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/horizontal/XLinks.h"
#include "tests/plugins/scpi/scpi_cmd/core_rig_session.h"
#include "core/area_zoom/kel_area_zoom_control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_acquire.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_timebase.h"
#include "tests/support/heap_in_use.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class AcquireCmd : public CoreRigSession {
protected:
    void SetUp() override {
        ScpiCmdSession::SetUp();
        scpi_cmd_acquire_register();
        scpi_cmd_timebase_register();
        rig();
        x = rig().x;
        a = get_acquire_controller();
        ASSERT_NE(a, nullptr);
        a->set_acq_mode(0, false);
        a->set_enhanced_res(0, false);
        x->set_zoom_enable(false, false);
        x->set_timebase_mode(0, false);
        x->set_xy_sources(0, 1, false);
        x->set_scale_index(0, XSCALE_500US, false, false);
        x->set_time(0, false, false, 0.0);
        ChannelOrder::instance().select_channel(0);
        kel_area_zoom_control& z = kel_area_zoom_control::get_instance();
        z.init();
        kel_area_zoom_control::reset_for_test();
        z.default_win(false);
        errors();
    }

    XControl* x = nullptr;
    AcquireControl* a = nullptr;
};

TEST_F(AcquireCmd, TypeAnswersLongNamesAndEnhancedIsApplied) {
    struct Row {
        const char* set;
        int mode;
        const char* reply;
    };
    for (const Row& r : {Row{"PEAK", 1, "PEAKdetect\r\n"}, Row{"HRESolution", 2, "HRESolution\r\n"},
                         Row{"aver", 3, "AVERage\r\n"}, Row{"ENH", 4, "ENHanced\r\n"}, Row{"NORM", 0, "NORMal\r\n"}}) {
        send(std::string(":ACQ:TYPE ") + r.set + "\n");
        EXPECT_EQ(a->get_acq_mode(), r.mode) << r.set;
        EXPECT_EQ(send(":ACQuire:TYPE?\n"), r.reply);
    }
    EXPECT_TRUE(errors().empty());

    // Enhanced resolution is the cell the acquisition window sets, and it answers its level.
    send(":ACQ:TYPE ENH;:ACQ:ENH:RES 1.5\n");
    EXPECT_EQ(a->get_enhanced_res(), 2);
    EXPECT_EQ(send(":ACQ:ENH:RES?\n"), "1.5\r\n");
    EXPECT_TRUE(errors().empty());
    // Averaging refuses it: the level goes back off and the refusal is reported.
    send(":ACQ:TYPE AVER\n");
    send(":ACQ:ENH:RES 2\n");
    EXPECT_EQ(errors(), std::vector<int>{-221});
    EXPECT_EQ(send(":ACQ:ENH:RES?\n"), "OFF\r\n");
}

TEST_F(AcquireCmd, ChoiceAndCountErrors) {
    struct Row {
        const char* command;
        int error;
    };
    for (const Row& r : {Row{":ACQ:AVER:COUN 1\n", -101}, Row{":ACQ:TYPE\n", -226}, Row{":ACQ:TYPE? NORM\n", -226},
                         Row{":ACQ:INT:MOD CUBIC\n", -101}}) {
        send(r.command);
        EXPECT_EQ(errors(), std::vector<int>{r.error}) << r.command;
    }
    send(":ACQ:AVER:COUN 16;:ACQ:INT:MOD LIN\n");
    EXPECT_EQ(a->get_acq_aver_num(), 3);
    EXPECT_EQ(send(":ACQ:AVER:COUN?;:ACQ:INT:MOD?\n"), "16;LINear\r\n");
}

TEST_F(AcquireCmd, MemoryDepthMapping) {
    struct SetRow {
        int choice;
        std::uint32_t max;
        int acq_depth;
        std::uint32_t points;
    };
    // MAX without a largest depth acts as AUTO: the acquired depth, automatic.
    for (const SetRow& r : {SetRow{0, 100000000, 0, 12345}, SetRow{1, 100000000, 1, 25000},
                            SetRow{4, 100000000, 1, 5000000}, SetRow{7, 100000000, 1, 100000000},
                            SetRow{7, 0, 0, 12345}}) {
        const scpi_acquire_depth_cells c = scpi_acquire_depth_for_choice(r.choice, r.max, 12345);
        EXPECT_EQ(c.acq_depth, r.acq_depth) << r.choice << " max " << r.max;
        EXPECT_EQ(c.points, r.points) << r.choice << " max " << r.max;
    }
    struct QueryRow {
        int acq_depth;
        std::uint32_t points;
        int choice;
    };
    for (const QueryRow& r : {QueryRow{0, 25000, 0}, QueryRow{1, 10000000, 0}, QueryRow{1, 250000, 2},
                              QueryRow{1, 100000000, 6}, QueryRow{1, 250000000, 7}, QueryRow{1, 500000000, 7}})
        EXPECT_EQ(scpi_acquire_depth_choice(r.acq_depth, r.points), r.choice) << r.points;

    send(":ACQ:MEM:DEPT 5M\n");
    EXPECT_EQ(a->get_acq_depth(), 1);
    EXPECT_EQ(a->get_memory_depth(), 5000000u);
    EXPECT_EQ(send(":ACQ:MEM:DEPT?\n"), "5M\r\n");
    a->set_memory_depth(10000000, false);
    EXPECT_EQ(send(":ACQ:MEM:DEPT?\n"), "AUTO\r\n");
    send(":ACQ:MEM:DEPT AUTO\n");
    EXPECT_EQ(a->get_acq_depth(), 0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(AcquireCmd, ScaleOffsetAndPosition) {
    send(":TIM:SCAL 1e-3\n");
    EXPECT_DOUBLE_EQ(number(":TIM:SCAL?\n"), 1e-3);
    // A negative time asks for 0 ps, which is below every scale: the scale stays.
    send(":TIM:SCAL -1\n");
    EXPECT_DOUBLE_EQ(number(":TIM:SCAL?\n"), 1e-3);
    // 1.5 ns asks for 1500 ps; the table's next scale up takes it.
    send(":TIM:SCAL 1.5e-9\n");
    EXPECT_DOUBLE_EQ(x->get_scale_time(0, false), get_scale_table_time(find_scale_index(1500)));
    send(":TIM:SCAL 5e-4;:TIM:SCAL UP\n");
    EXPECT_DOUBLE_EQ(number(":TIM:SCAL?\n"), 1e-3);
    EXPECT_TRUE(errors().empty());

    struct Row {
        const char* set;
        double divisions;
    };
    // Positions beyond the screen's edge stop at +5 divisions; the trigger lands on a whole
    // screen point (125 per division).
    for (const Row& r : {Row{"7", 5}, Row{"2", 2}, Row{"-0.4", -0.4}, Row{"2.5", 313 / 125.0}, Row{"0", 0}}) {
        send(std::string(":TIM:POS ") + r.set + "\n");
        EXPECT_NEAR(number(":TIM:POS?\n"), r.divisions, 1e-9) << r.set;
        EXPECT_NEAR(x->get_time(0, false), r.divisions * 1e9, 1) << r.set;
    }
    // Below the screen's edge the command asks for -5 divisions; the timebase then keeps the
    // position within what the memory holds after the trigger (here 4 divisions), as a knob
    // turn would: -7 and -5 land on that same limit (the limit the timebase reports, with its
    // sign, for the displays).
    for (const char* set : {"-7", "-5"}) {
        send(std::string(":TIM:POS ") + set + "\n");
        EXPECT_NEAR(x->get_time(0, false), -x->get_max_position_time(0), 1) << set;
        EXPECT_NEAR(number(":TIM:POS?\n"), -4, 1e-9) << set;
    }
    send(":TIM:POS 0\n");
    send(":TIM:OFFS 1e-3\n");
    EXPECT_NEAR(number(":TIM:OFFS?\n"), 1e-3, 1e-12);
    EXPECT_TRUE(errors().empty());
}

TEST_F(AcquireCmd, XyPairs) {
    send(":TIM:XY CHAN3,CHAN1\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    send(":TIM:XY CHAN1,CHAN1\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    EXPECT_EQ(x->get_xy_source_x(), 0);
    EXPECT_EQ(x->get_xy_source_y(), 1);
    send(":TIM:XY CHAN1,CHAN3\n");
    EXPECT_EQ(x->get_xy_source_x(), 0);
    EXPECT_EQ(x->get_xy_source_y(), 2);
    send(":TIM:XY CHANnel2,CHANnel4\n");
    EXPECT_EQ(send(":TIM:XY?\n"), "CHANnel2,CHANnel4");
    send(":TIM:XY CHAN2\n");
    EXPECT_EQ(errors(), std::vector<int>{-226});

    send(":TIM:TYPE XY\n");
    EXPECT_EQ(x->get_timebase_mode(), 1);
    EXPECT_EQ(kel_cursor_control::instance().get_type(), 2);
    EXPECT_EQ(send(":TIM:TYPE?\n"), "XY\r\n");
    send(":TIM:TYPE YT\n");
    EXPECT_TRUE(errors().empty());
}

TEST_F(AcquireCmd, SwitchesAndModes) {
    struct Row {
        const char* set;
        const char* query;
        const char* reply;
    };
    for (const Row& r : {Row{":TIM:MOD WIND\n", ":TIM:MOD?;:TIM:EXT:ENAB?\n", "WINDow;1\r\n"},
                         Row{":TIM:EXT:ENAB OFF\n", ":TIM:MOD?\n", "MAIN\r\n"},
                         Row{":TIM:ROLL 0\n", ":TIM:ROLL?\n", "0\r\n"},
                         Row{":TIM:ROLL ON\n", ":TIM:ROLL?\n", "1\r\n"},
                         Row{":TIM:HREF:MOD LB\n", ":TIM:HREF:MOD?;:TIM:HREF:POS?\n", "LB;-5.000000e+00\r\n"},
                         Row{":TIM:HREF:MOD CENT\n", ":TIM:HREF:MOD?\n", "CENTer\r\n"},
                         Row{":TIM:VERN ON\n", ":TIM:VERN?\n", "1\r\n"},
                         Row{":TIM:VERN OFF\n", ":TIM:VERN?\n", "0\r\n"}}) {
        send(r.set);
        EXPECT_EQ(send(r.query), r.reply) << r.set;
    }
    EXPECT_TRUE(errors().empty());
    // The holdoff is the trigger's.
    send(":TIM:HOLD 1e-6\n");
    EXPECT_EQ(send(":TIM:HOLD?\n"), send(":TRIG:HOLD?\n"));
    EXPECT_NEAR(number(":TIM:HOLD?\n"), 1e-6, 1e-8);
    EXPECT_TRUE(errors().empty());
}

// With the zoom window on, its offset moves the window inside the main screen (1 ms/div: the
// screen spans -5..5 ms) and reads back; a place past the screen's edge stops at the edge.
TEST_F(AcquireCmd, ZoomWindowOffsetMovesTheWindow) {
    send(":TIM:SCAL 1e-3;:TIM:MOD WIND;:TIM:WIND:SCAL 1e-4\n");
    EXPECT_TRUE(errors().empty());
    for (double t : {1e-3, -2e-3, 0.0}) {
        send(":TIM:WIND:OFFS " + std::to_string(t) + "\n");
        EXPECT_NEAR(number(":TIM:WIND:OFFS?\n"), t, 1e-6) << t;
        EXPECT_NEAR(x->get_time(0, true), t * 1e12, 1e6) << t;
    }
    send(":TIM:WIND:OFFS 1\n");
    const double edge = number(":TIM:WIND:OFFS?\n");
    EXPECT_GT(edge, 3e-3) << "pushed to the right edge";
    EXPECT_LT(edge, 5e-3);
    EXPECT_NEAR(number(":TIM:OFFS?\n"), 0, 1e-12) << "the main timebase did not move";
    EXPECT_TRUE(errors().empty());
    send(":TIM:MOD MAIN\n");
}

// Offsets far past any screen, on either timebase, stop at the edge the position limits
// allow: the place in points saturates rather than wrapping round.
TEST_F(AcquireCmd, ExtremeOffsetsStopAtTheEdge) {
    send(":TIM:SCAL 1e-3;:TIM:MOD WIND;:TIM:WIND:SCAL 1e-4\n");
    send(":TIM:WIND:OFFS 1\n");
    const double right = number(":TIM:WIND:OFFS?\n");
    send(":TIM:WIND:OFFS -1\n");
    const double left = number(":TIM:WIND:OFFS?\n");
    for (const char* v : {"1e300", "9.9e37", "3e6", "-3e6", "-9.9e37", "-1e300"}) {
        send(std::string(":TIM:WIND:OFFS ") + v + "\n");
        EXPECT_DOUBLE_EQ(number(":TIM:WIND:OFFS?\n"), v[0] == '-' ? left : right) << v;
    }
    EXPECT_NEAR(number(":TIM:OFFS?\n"), 0, 1e-12) << "the main timebase did not move";
    send(":TIM:MOD MAIN\n");
    send(":TIM:OFFS 1e3\n");
    const double main_right = number(":TIM:OFFS?\n");
    send(":TIM:OFFS -1e3\n");
    const double main_left = number(":TIM:OFFS?\n");
    for (const char* v : {"1e300", "9.9e37", "-9.9e37", "-1e300"}) {
        send(std::string(":TIM:OFFS ") + v + "\n");
        EXPECT_DOUBLE_EQ(number(":TIM:OFFS?\n"), v[0] == '-' ? main_left : main_right) << v;
    }
    EXPECT_TRUE(errors().empty());
    send(":TIM:OFFS 0\n");
}

// A thousand rounds of settings and queries, errors among them, twice over, leave the heap as
// they found it.
TEST_F(AcquireCmd, ACommandLoopLeavesNoGrowth) {
    auto round = [this] {
        send(":TIM:SCAL 1e-3;:TIM:MOD WIND;:TIM:WIND:OFFS 1e-3;:TIM:OFFS -2e-3\n");
        send(":TIM:SCAL?;:TIM:WIND:OFFS?;:TIM:OFFS?;:ACQ:TYPE?\n");
        send(":TIM:MOD MAIN;:TIM:OFFS 0;:TIM:WIND:OFFS 1e300;:TIM:SCAL nothing\n");
        errors();
        osc::test::sim_core_board().fpga.clear_logs();  // the bench's own record of the writes
    };
    EXPECT_LT(osc::test::steady_growth(round), 16u * 1024);
}

TEST_F(AcquireCmd, ZoomAreaAndFactors) {
    send(":TIM:EXT:AREa 1e-3,0.5,2e-3\n");
    EXPECT_EQ(errors(), std::vector<int>{-226});
    // The new window lies right of the old one: neither edge is clamped against it.
    send(":TIM:EXT:AREa 1e-3,1.0,2e-3,-1.0\n");
    EXPECT_TRUE(errors().empty());
    double v[4] = {};
    const std::string reply = send(":TIM:EXT:ARE?\n");
    ASSERT_EQ(std::sscanf(reply.c_str(), "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]), 4) << reply;
    EXPECT_EQ(reply.back(), '\n');
    EXPECT_NEAR(v[0], 1e-3, 1e-9);
    EXPECT_NEAR(v[1], 1.0, 1e-3);
    EXPECT_NEAR(v[2], 2e-3, 1e-9);
    EXPECT_NEAR(v[3], -1.0, 1e-3);

    send(":TIM:EXT:X:SCAL 256\n");
    EXPECT_DOUBLE_EQ(number(":TIM:EXT:X:SCAL?\n"), 256);
    send(":TIM:EXT:X:SCAL UP\n");
    EXPECT_DOUBLE_EQ(number(":TIM:EXT:X:SCAL?\n"), 256);
    send(":TIM:EXT:X:SCAL DOWN\n");
    EXPECT_DOUBLE_EQ(number(":TIM:EXT:X:SCAL?\n"), 128);
    send(":TIM:EXT:Y:SCAL 4\n");
    EXPECT_DOUBLE_EQ(number(":TIM:EXT:Y:SCAL?\n"), 4);
    EXPECT_TRUE(errors().empty());

    // A factor under 1 is refused and leaves the window as it was.
    const std::string area = send(":TIM:EXT:ARE?\n");
    const std::string hor = send(":TIM:EXT:X:SCAL?\n"), ver = send(":TIM:EXT:Y:SCAL?\n");
    for (const char* factor : {"-9e15", "0", "0.5"}) {
        for (const char* axis : {"X", "Y"}) {
            send(std::string(":TIM:EXT:") + axis + ":SCAL " + factor + "\n");
            EXPECT_EQ(errors(), std::vector<int>{-222}) << axis << " " << factor;
        }
        EXPECT_EQ(send(":TIM:EXT:X:SCAL?\n"), hor) << factor;
        EXPECT_EQ(send(":TIM:EXT:Y:SCAL?\n"), ver) << factor;
        EXPECT_EQ(send(":TIM:EXT:ARE?\n"), area) << factor;
    }
}

// While a recording runs the timebase refuses zoom, mode, position and scale changes: each
// refusal is reported and the setting stays.
TEST_F(AcquireCmd, RefusedWhileRecording) {
    struct Recording : XLinks {
        bool check_record_running() override { return true; }
    } xr;
    struct RecordingAcq : AcqLinks {
        int record_state() override { return 1; }
    } ar;
    XLinks* saved_x = &x_links();
    AcqLinks* saved_a = &acq_links();
    set_x_links(&xr);
    set_acq_links(&ar);
    const double scale = x->get_scale_time(0, false);
    for (const char* command : {":TIM:POS 2\n", ":TIM:OFFS 1e-3\n", ":TIM:SCAL 1e-3\n", ":TIM:MOD WIND\n",
                                ":TIM:EXT:ENAB 1\n", ":TIM:TYPE XY\n"}) {
        send(command);
        EXPECT_EQ(errors(), std::vector<int>{-221}) << command;
    }
    set_x_links(saved_x);
    set_acq_links(saved_a);
    EXPECT_EQ(x->get_time(0, false), 0);
    EXPECT_EQ(x->get_scale_time(0, false), scale);
    EXPECT_FALSE(x->is_zoom_enabled());
    EXPECT_EQ(x->get_timebase_mode(), 0);
}

} // namespace
