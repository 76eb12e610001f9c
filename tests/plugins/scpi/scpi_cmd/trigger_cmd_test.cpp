// The ":TRIGger" group over an in-memory session: header spellings, handler kinds and their
// conversions, the lock, the registry's split with the special trigger-position row, and the
// bit-pattern texts.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerSystemLinks.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "base/global_mutexes.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_system.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_trigger.h"
#include "plugins/scpi/parser/scpi_value.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"

namespace {

class TriggerCmd : public SpecialSession {
protected:
    void SetUp() override {
        SpecialSession::SetUp();
        ASSERT_TRUE(create_trigger_control());
        tc = get_trigger_controller();
        tc->set_trigger_type(0, TRIG_TYPE_EDGE, false);
        tc->set_trigger_src(0, 0, 0, false);
        set_trigger_system_links(&links);
    }
    void TearDown() override {
        set_trigger_system_links(nullptr);
        SpecialSession::TearDown();
    }
    struct Links : TriggerSystemLinks {
        bool la = false;
        bool la_active() override { return la; }
    };

    TriggerControl* tc = nullptr;
    Links links;
};

TEST_F(TriggerCmd, HeaderSpellingsAndErrors) {
    send(":TRIG:MODE PULS\n");
    EXPECT_EQ(send(":TRIG:MOD?\n"), "PULSe\r\n");
    EXPECT_EQ(send(":TRIG:MODE?\n"), "PULSe\r\n");
    EXPECT_EQ(send(":trigger:mode?\n"), "PULSe\r\n");
    EXPECT_TRUE(errors().empty());
    send(":TRIG:MO?\n");
    EXPECT_EQ(errors(), std::vector<int>{-113});
    send(":TRIG:FORC?\n");
    EXPECT_EQ(errors(), std::vector<int>{-113});

    tc->set_trigger_mode(0, 1, false);
    struct Row {
        const char* command;
        int error;
    };
    for (const Row& r : {Row{":TRIG:SWE 7\n", -101}, Row{":TRIG:SWE \"AUTO\"\n", -222}, Row{":TRIG:SWE\n", -226},
                         Row{":TRIG:SWE? AUTO\n", -226}, Row{":TRIG:HOLD 10QQ\n", -131}}) {
        send(r.command);
        EXPECT_EQ(errors(), std::vector<int>{r.error}) << r.command;
    }
    EXPECT_EQ(tc->get_trigger_mode(0), 1) << "a refused set changes nothing";
    // The error queue is readable remotely.
    send(":TRIG:SWE 7\n");
    EXPECT_EQ(send(":SYST:ERR?\n").substr(0, 5), "-101,");
}

TEST_F(TriggerCmd, EnumRowsAnswerTheLongSpelling) {
    send(":TRIG:MODE EDG\n");
    EXPECT_EQ(send(":TRIG:MODE?\n"), "EDGe\r\n");
    send(":TRIG:COUP NOISE\n");
    EXPECT_EQ(send(":TRIG:COUP?\n"), "HF\r\n");
    send(":TRIG:EDG:POL POS;:TRIG:PULS:POL NEG\n");
    EXPECT_EQ(send(":TRIG:EDG:POL?\n"), "POSitive\r\n");
    EXPECT_EQ(send(":TRIG:PULS:POL?\n"), "NEGative\r\n");
    send(":TRIG:RUNT:QUAL NONE\n");
    EXPECT_EQ(tc->get_runt_condition(), 3);
    send(":TRIG:SLOP:QUAL NONE\n");
    EXPECT_EQ(errors(), std::vector<int>{-101});
}

TEST_F(TriggerCmd, TypesAndSourcesTheCoreSupportsAreApplied) {
    send(":TRIG:MODE CANFD\n");
    EXPECT_EQ(tc->get_trigger_type(0), TRIG_TYPE_CAN_FD);
    EXPECT_EQ(send(":TRIG:MODE?\n"), "CANFD\r\n");
    send(":TRIG:MODE I3C\n");
    EXPECT_EQ(tc->get_trigger_type(0), TRIG_TYPE_I3C);
    send(":TRIG:MODE EDGe\n");
    send(":TRIG:SOUR EXT\n");
    EXPECT_EQ(tc->get_trigger_src(0, 0), 20);
    EXPECT_EQ(send(":TRIG:SOUR?\n"), "EXT\r\n");
    send(":TRIG:SOUR ACL\n");
    EXPECT_EQ(tc->get_trigger_src(0, 0), 22);
    EXPECT_TRUE(errors().empty());

    // A digital source needs the digital channels.
    send(":TRIG:SOUR D3\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    EXPECT_EQ(tc->get_trigger_src(0, 0), 22);
    links.la = true;
    send(":TRIG:SOUR D3\n");
    EXPECT_EQ(tc->get_trigger_src(0, 0), 7);
}

TEST_F(TriggerCmd, TimeRowsConvertToTicks) {
    struct Row {
        const char* set;
        std::uint64_t (*ticks)(const TriggerControl&);
        std::uint64_t expect;
        const char* query;
        const char* answer;
    };
    const Row rows[] = {
        {":TRIG:HOLD 100NS\n", [](const TriggerControl& t) -> std::uint64_t { return t.get_trigger_hold_count(0); },
         31, nullptr, nullptr},
        {":TRIG:HOLD 20\n", [](const TriggerControl& t) -> std::uint64_t { return t.get_trigger_hold_count(0); },
         3125000000ull, ":TRIG:HOLD?\n", "1.000000e+01\r\n"},
        {":TRIG:HOLD 0\n", [](const TriggerControl& t) -> std::uint64_t { return t.get_trigger_hold_count(0); }, 0,
         nullptr, nullptr},
        {":TRIG:PULS:TIM:LOW 1NS\n", [](const TriggerControl& t) { return t.get_time_width(0, 0); }, 2,
         ":TRIG:PULS:TIM:LOW?\n", "3.200000e-09\r\n"},
        {":TRIG:PULS:TIM:UPP 5\n", [](const TriggerControl& t) { return t.get_time_width(0, 1); }, 2500000000ull,
         ":TRIG:PULS:TIM:UPP?\n", "4.000000e+00\r\n"},
        {":TRIG:SLOP:TIM:UPP 2\n", [](const TriggerControl& t) { return t.get_slope_time_width(1); }, 625000000,
         nullptr, nullptr},
        {":TRIG:TIM:TIM 0\n", [](const TriggerControl& t) { return t.get_timeout_time(); }, 1, ":TRIG:TIM:TIM?\n",
         "6.400000e-09\r\n"},
        {":TRIG:NEDG:TIM 1US\n", [](const TriggerControl& t) { return t.get_nth_time(); }, 156, nullptr, nullptr},
    };
    for (const Row& r : rows) {
        send(r.set);
        EXPECT_EQ(r.ticks(*tc), r.expect) << r.set;
        if (r.query) {
            EXPECT_EQ(send(r.query), r.answer) << r.query;
        }
    }
    EXPECT_TRUE(errors().empty());

    // The bounds stay ordered: a lower bound above the upper one moves both.
    send(":TRIG:PULS:TIM:UPP 20NS;:TRIG:PULS:TIM:LOW 10NS\n");
    send(":TRIG:PULS:TIM:LOW 30NS\n");
    EXPECT_EQ(tc->get_time_width(0, 0), 19u);
    EXPECT_EQ(tc->get_time_width(0, 1), 19u);
}

TEST_F(TriggerCmd, IntegerAndRealRowsLimit) {
    send(":TRIG:VID:STAN NTSC;:TRIG:VID:LIN 600\n");
    EXPECT_EQ(tc->get_video_line(), 525);
    send(":TRIG:VID:STAN R1080I25;:TRIG:VID:LIN 600\n");
    EXPECT_EQ(tc->get_video_line(), 600);
    send(":TRIG:VID:LIN -3\n");
    EXPECT_EQ(tc->get_video_line(), 1);
    send(":TRIG:NEDG:EDG 70000\n");
    EXPECT_EQ(send(":TRIG:NEDG:EDG?\n"), "65535\r\n");
    send(":TRIG:SENS 55.9\n");
    EXPECT_EQ(tc->get_trigger_sensitive(), 55);
    EXPECT_EQ(send(":TRIG:SENS?\n"), "5.500000e+01\r\n");
    EXPECT_TRUE(errors().empty());
}

TEST_F(TriggerCmd, LevelOfTheExternalInputUsesItsFixedRange) {
    // EXT: 3.306 V per 500 units, with no screen limit.
    send(":TRIG:SOUR EXT;:TRIG:EDG:LEV 0.5\n");
    EXPECT_EQ(tc->get_position0(0, 0), 76);
    EXPECT_TRUE(errors().empty());
    send(":TRIG:EDG:LEV \"x\"\n");
    EXPECT_EQ(errors(), std::vector<int>{-222});
}

TEST_F(TriggerCmd, LevelOfAChannelStaysOnTheScreen) {
    if (!get_y_controller())
        create_y_controller();
    YControl* y = get_y_controller();
    ASSERT_NE(y, nullptr);
    constexpr std::int8_t kScale1V = 9;
    y->get_model(0)->set_scale(kScale1V, false);
    y->get_model(0)->set_position(0, false);
    const double per_div = y->get_scale_value(0);
    send(":TRIG:SOUR CHAN1;:TRIG:EDG:LEV 0.25\n");
    EXPECT_EQ(tc->get_position0(0, 0), static_cast<int>(std::lround(0.25 / per_div * 500)));
    send(":TRIG:EDG:LEV 10\n");
    EXPECT_NEAR(std::stod(send(":TRIG:EDG:LEV?\n")), 4 * y->get_scale_text(0), 1e-6) << "four divisions up";
}

// A channel's level is given and answered in the volts its scale shows, probe included: the
// core keeps it before the probe, and a 10X probe read a level set at 5 V as 0.5 V, the screen's
// edge (40 V at 10 V/div) as 4 V, which sent back set 4 V.
TEST_F(TriggerCmd, LevelOfAChannelReadsBackThroughItsProbe) {
    if (!get_y_controller())
        create_y_controller();
    YControl* y = get_y_controller();
    ASSERT_NE(y, nullptr);
    tc->set_level_links(trigger_core_links(y));
    constexpr std::int8_t kScale1V = 9;
    y->get_model(0)->set_scale(kScale1V, false);
    y->get_model(0)->set_position(0, false);
    struct Case {
        float probe;
        const char* level;
        double reads;
    };
    for (const Case& c : {Case{10, "5", 5.0}, Case{10, "9e15", 40.0}, Case{10, "-9e15", -40.0}, Case{1, "-9e15", -4.0},
                          Case{3, "1", 1.0}, Case{0.1f, "-0.2", -0.2}}) {
        y->get_model(0)->set_probe(c.probe, false);
        const double resolution = y->get_scale_value(0) / 500;
        send(std::string(":TRIG:SOUR CHAN1;:TRIG:EDG:LEV ") + c.level + "\n");
        const double first = std::stod(send(":TRIG:EDG:LEV?\n"));
        EXPECT_NEAR(first, c.reads, resolution) << c.probe << "X, " << c.level;
        // What it read, sent back, reads the same.
        char again[64];
        std::snprintf(again, sizeof again, ":TRIG:EDG:LEV %.9g\n", first);
        send(again);
        EXPECT_NEAR(std::stod(send(":TRIG:EDG:LEV?\n")), first, 1e-6 * std::fabs(first)) << c.probe << "X, " << c.level;
        EXPECT_TRUE(errors().empty());
    }
    y->get_model(0)->set_probe(1, false);
    tc->set_level_links(trigger_base_links());
}

// The trigger-position row takes and answers a channel's level in the same volts as the level
// rows, probe included: with a 10X probe a level set at 5 V read 0.5 V.
TEST_F(TriggerCmd, TriggerPositionRowReadsTheLevelThroughItsProbe) {
    if (!get_y_controller())
        create_y_controller();
    YControl* y = get_y_controller();
    ASSERT_NE(y, nullptr);
    tc->set_level_links(trigger_core_links(y));
    constexpr std::int8_t kScale1V = 9;
    y->get_model(0)->set_scale(kScale1V, false);
    y->get_model(0)->set_position(0, false);
    send(":TRIG:SOUR CHAN1\n");
    struct Case {
        float probe;
        const char* level;
        double reads;
    };
    for (const Case& c : {Case{10, "5", 5.0}, Case{3, "-1", -1.0}, Case{0.1f, "0.2", 0.2}, Case{1, "1.5", 1.5}}) {
        y->get_model(0)->set_probe(c.probe, false);
        const double resolution = y->get_scale_value(0) / 500;
        send(std::string(":TRIGger1:POSition ") + c.level + "\n");
        EXPECT_NEAR(std::stod(send(":TRIGger1:POSition?\n")), c.reads, resolution) << c.probe << "X, " << c.level;
        EXPECT_NEAR(std::stod(send(":TRIG:EDG:LEV?\n")), c.reads, resolution) << c.probe << "X, " << c.level;
        EXPECT_TRUE(errors().empty());
    }
    y->get_model(0)->set_probe(1, false);
    tc->set_level_links(trigger_base_links());
}

TEST_F(TriggerCmd, SetHeldOffTheLockFailsAndChangesNothing) {
    osc::ScopedFakeClock clock;
    std::promise<void> held, release;
    std::thread holder([&] {
        mtxMainThread.lock();
        held.set_value();
        release.get_future().wait();
        mtxMainThread.unlock();
    });
    held.get_future().wait();
    tc->set_trigger_mode(0, 0, false);
    auto sent = std::async(std::launch::async, [&] { return scpi_port_input(ctx(), 0, ":TRIG:SWE NORM\n", 15); });
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        clock->advance_ms(1000);
    sent.get();
    release.set_value();
    holder.join();
    EXPECT_EQ(tc->get_trigger_mode(0), 0);
    EXPECT_EQ(errors(), std::vector<int>{-200});
}

TEST_F(TriggerCmd, RegistrySplitsTheTriggerPositionRows) {
    tc->set_trigger_src(0, 0, 20, false);
    send(":TRIGger1:POSition 0.5\n");
    EXPECT_TRUE(errors().empty()) << "the special row stays reachable";
    EXPECT_EQ(tc->get_position0(0, 0), 76);
    send(":TRIGger:POSition?\n");
    EXPECT_EQ(errors(), std::vector<int>{-113}) << "the group claims the plain header";
}

TEST_F(TriggerCmd, StatusAnswersTheAcquisition) {
    AcquireControl* c = get_acquire_controller() ? get_acquire_controller() : create_acquire_controller();
    ASSERT_NE(c, nullptr);
    c->set_acq_status(ACQ_STATUS_STOP, false);
    EXPECT_EQ(send(":TRIG:STAT?\n"), "STOP\r\n");
    c->set_acq_status(2, false);
    EXPECT_EQ(send(":TRIG:STAT?\n"), "READY\r\n") << "REPLAY shares the value and is never answered";
    send(":TRIG:STAT SCAN\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(c->get_acq_status(), 2) << "the status is not set remotely";
    send(":TRIG:STAT RUN\n");
    EXPECT_EQ(errors(), std::vector<int>{-101});
}

TEST_F(TriggerCmd, ForceFiresOnlyInANonAutoRunAndNeverForABusySession) {
    AcquireControl* c = get_acquire_controller() ? get_acquire_controller() : create_acquire_controller();
    ASSERT_NE(c, nullptr);
    int writes = 0;
    TriggerLevelLinks level_links;
    level_links.channel = [](int) {
        TriggerChannelState s;
        s.exists = true;
        return s;
    };
    level_links.force_trigger = [&](int) { ++writes; };
    tc->set_level_links(level_links);

    struct Row {
        const char* name;
        int sweep;
        int status;
        bool busy;
        bool fires;
    };
    for (const Row& r : {Row{"normal, armed", 1, ACQ_STATUS_ARMED, false, true},
                         Row{"auto sweep", 0, ACQ_STATUS_ARMED, false, false},
                         Row{"stopped", 1, ACQ_STATUS_STOP, false, false},
                         Row{"factory calibration holds the session", 1, ACQ_STATUS_ARMED, true, false}}) {
        tc->set_trigger_mode(0, r.sweep, false);
        c->set_acq_status(r.status, false);
        scpi_set_opc_pending(ctx(), r.busy ? 1 : 0);
        writes = 0;
        send(":TRIG:FORC\n");
        EXPECT_EQ(writes > 0, r.fires) << r.name;
        EXPECT_EQ(errors().empty(), !r.busy) << r.name;
    }
    scpi_set_opc_pending(ctx(), 0);
    tc->set_level_links(TriggerLevelLinks{});
}

TEST_F(TriggerCmd, PatternRowsKeepOneEdgeAndTakeOnlySymbols) {
    send(":TRIG:PATT:PATT CHAN1,R\n");
    send(":TRIG:PATT:PATT CHAN2,F\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(tc->get_digital_code()[0], 2) << "the earlier edge becomes don't care";
    EXPECT_EQ(tc->get_digital_code()[1], 4);
    EXPECT_EQ(tc->get_trigger_src(0, 0), 1);
    EXPECT_EQ(send(":TRIG:PATT:PATT? CHAN1\n"), "X\r\n");
    EXPECT_EQ(send(":TRIG:PATT:PATT? CHAN2\n"), "F\r\n");

    send(":TRIG:DUR:PATT CHAN3,L\n");
    EXPECT_EQ(send(":TRIG:DUR:PATT? CHAN3\n"), "L\r\n");
    struct Row {
        const char* command;
        int error;
    };
    for (const Row& r : {Row{":TRIG:DUR:PATT CHAN3\n", -226}, Row{":TRIG:DUR:PATT CHAN3,CHAN2\n", -222},
                         Row{":TRIG:DUR:PATT CHAN3,R\n", -101}, Row{":TRIG:PATT:PATT D2,H\n", -200}}) {
        send(r.command);
        EXPECT_EQ(errors(), std::vector<int>{r.error}) << r.command;
    }
    EXPECT_EQ(tc->get_duration_digital_code()[2], 1) << "refused sets leave the pattern";
    EXPECT_EQ(tc->get_trigger_src(0, 0), 2);
}

TEST_F(TriggerCmd, ZoneRectanglesAndSwitches) {
    send(":TRIG:AREa:A 1e-6,0.5,-1e-6,-0.5\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    send(":TRIG:AREa:A 0,1,1\n");
    EXPECT_EQ(errors(), std::vector<int>{-226});
    EXPECT_EQ(tc->get_area_trg_switch(0), 0) << "refused rectangles switch nothing on";

    send(":TRIG:AREa:A:INT ON\n");
    EXPECT_EQ(tc->get_area_trg_mode(0), TRIGGER_AREA_INTERSECT);
    EXPECT_EQ(send(":TRIG:AREa:A:INT?\n"), "1\r\n");
    send(":TRIG:AREa:B:SOUR CHAN2;:TRIG:AREa:B:ENAB ON\n");
    EXPECT_EQ(tc->get_area_trg_src(1), 1);
    EXPECT_EQ(tc->get_area_trg_switch(1), 1);

    // The zone's text holds four numbers; its width is bounded by four negative ones.
    tc->set_area_x0(1, -2000.0, false);
    tc->set_area_y0(1, -0.1, false);
    tc->set_area_x1(1, -1000.0, false);
    tc->set_area_y1(1, -0.2, false);
    TriggerAreaInfo b{};
    ASSERT_TRUE(tc->get_trigger_area(1, &b));
    char expect[96];
    std::snprintf(expect, sizeof expect, "%.6e, %.6e, %.6e, %.6e\r\n", b.t_x0 / 1e9, b.v_y0, b.t_x1 / 1e9, b.v_y1);
    EXPECT_EQ(send(":TRIG:AREa:B?\n"), expect);
    EXPECT_LE(std::strlen(expect), 60u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(TriggerCmd, DelayHoldAndExtremumRows) {
    send(":TRIG:EXTR:FIL:LEV 99\n");
    EXPECT_EQ(tc->get_extremum_filter_level(), 31);
    EXPECT_EQ(send(":TRIG:EXTR:FIL:LEV?\n"), "31\r\n");
    send(":TRIG:EXTR:THR 0\n");
    EXPECT_FLOAT_EQ(tc->get_extremum_threshold(), 0.1f);
    send(":TRIG:EXTR:FILT:ENAB ON\n");
    EXPECT_EQ(tc->get_extremum_filter_en(), 1);
    EXPECT_TRUE(errors().empty());
    send(":TRIG:EXTR:FILT:LEV?\n");
    EXPECT_EQ(errors(), std::vector<int>{-113}) << "FILTer is the enable node's spelling only";

    send(":TRIG:DEL:QUAL OUTR;:TRIG:DEL:TIM:LOW 64NS;:TRIG:SHOL:QUAL SH;:TRIG:SHOL:TIM 1US\n");
    EXPECT_EQ(tc->get_delay_condition(), 3);
    EXPECT_EQ(tc->get_delay_time_width(0), 10u);
    EXPECT_EQ(tc->get_setuphold_condition(), 2);
    EXPECT_EQ(tc->get_setuphold_time(), 156u);

    // With the delay type current, the A level is level 0 of the row-1 source.
    tc->set_trigger_type(0, TRIG_TYPE_DELAY, false);
    send(":TRIG:DEL:ASOUR EXT\n");
    EXPECT_EQ(tc->get_trigger_src(0, 1), 20);
    send(":TRIG:DEL:ALEV 1.5\n");
    EXPECT_EQ(tc->get_position0(0, 1), static_cast<int>(std::lround(1.5 / 3.306 * 500)));
    EXPECT_TRUE(errors().empty());
}

TEST(TriggerBitPattern, ParseAndFormat) {
    std::uint8_t v[4], m[4];
    EXPECT_EQ(scpi_trigger_parse_bit_pattern("1X0", v, m, 4), 1);
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(m[0], 2);
    EXPECT_EQ(scpi_trigger_parse_bit_pattern("101000001", v, m, 4), 2);
    EXPECT_EQ(v[0], 0x41);
    EXPECT_EQ(v[1], 0x01);
    EXPECT_EQ(scpi_trigger_parse_bit_pattern("X", v, m, 1), 1);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(scpi_trigger_parse_bit_pattern("", v, m, 4), 0);
    v[0] = 0x5A;
    EXPECT_EQ(scpi_trigger_parse_bit_pattern(std::string(600, '1').c_str(), v, m, 4), 0);
    EXPECT_EQ(v[0], 0x5A) << "nothing written";
    // Bytes beyond the capacity are dropped; the count still says how many the text spans.
    EXPECT_EQ(scpi_trigger_parse_bit_pattern("1 00000000 11111111", v, m, 1), 3);
    EXPECT_EQ(v[0], 0xFF);

    char text[40];
    const std::uint8_t value[2] = {0x41, 0x01}, mask[2] = {0x02, 0x00};
    EXPECT_EQ(scpi_trigger_format_bit_pattern(value, mask, 2, text), 17);
    EXPECT_STREQ(text, "00000001010000X1\n");
    EXPECT_EQ(scpi_trigger_format_bit_pattern(value, mask, 0, text), -1);
    EXPECT_EQ(scpi_trigger_format_bit_pattern(nullptr, mask, 1, text), 0);
}

TEST_F(TriggerCmd, BitPatternParameterIsBoundedByTheRowsText) {
    // What a bit-pattern row reads: a quoted text within its 64-character buffer.
    auto read = [&](const std::string& text, std::uint8_t* v, std::uint8_t* m) {
        scpi_values_reset(ctx());
        scpi_value_set_string(&ctx()->values[0], text.data(), static_cast<unsigned>(text.size()));
        ctx()->value_count = 1;
        return scpi_trigger_read_bit_pattern(ctx(), 0, 64, v, m, 2);
    };
    std::uint8_t v[2] = {0x5A, 0x5A}, m[2] = {0x5A, 0x5A};
    EXPECT_EQ(read(std::string(600, '1'), v, m), -1);
    EXPECT_EQ(errors(), std::vector<int>{-222});
    EXPECT_EQ(v[0], 0x5A) << "nothing stored";
    EXPECT_EQ(read("1Z0", v, m), -1);
    EXPECT_TRUE(errors().empty()) << "another character is refused without an error of its own";
    EXPECT_EQ(read("1X0", v, m), 1);
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(m[0], 2);
    scpi_values_reset(ctx());
}

TEST(TriggerTable, PatternsAreUniqueAndEveryRowHasItsHandler) {
    const scpi_cmd_entry_t* t = scpi_trigger_table();
    const int n = scpi_trigger_table_size();
    for (int i = 0; i < n; ++i) {
        ASSERT_NE(t[i].pattern, nullptr);
        EXPECT_EQ(std::strncmp(t[i].pattern, ":TRIGger", 8), 0) << t[i].pattern;
        EXPECT_TRUE(t[i].callback != nullptr) << t[i].pattern;
        for (int j = 0; j < i; ++j)
            EXPECT_STRNE(t[i].pattern, t[j].pattern);
    }
    EXPECT_EQ(t[n].pattern, nullptr);
}

} // namespace
