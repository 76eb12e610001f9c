// The measurement command groups (":MEASure", ":COUNter", ":DVM", ":CURSor:", ":HISTogram:") over
// an in-memory session on the program's controllers and the simulated board's core: value
// limits, refusals, the statistics block, the cursor tables and positions, the area histogram.
#include "base/TaskRegistry.h"
#include "core/wave_display/wave_window/WaveUiQueue.h"
#include "core/horizontal/XControl.h"
#include "tests/plugins/cursor/cursor_rig.h"
#include "core/area_zoom/kel_area_histo_control.h"
#include "core/counter/kel_counter_control.h"
#include "plugins/dvm/kel_dvm_control.h"
#include "core/measure/kel_meas_control.h"
#include "core/measure/meas_engine.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_area_hist.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_counter.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_cursor.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_dvm.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_measure.h"
#include "plugins/scpi/scpi_cmd/scpi_stat_block.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"

#include <string>
#include <vector>

namespace {

const std::string kEmptyHistogram =
    "#9000000104HISTOGRAM,0,0,3.402823e+38,3.402823e+38,3.402823e+38,3.402823e+38,3.402823e+38,"
    "3.402823e+38,3.402823e+38\n";

class MeasCmd : public SpecialSession {
protected:
    static void SetUpTestSuite() {
        rig();
        if (!TaskRegistry::instance())
            create_task_registry();
        kel_meas_control::instance().init();
        kel_counter_control::instance().init();
        kel_dvm_control::instance().init();
        kel_area_histo_control::instance().init();
    }
    static osc::test::CursorRig& rig() {
        static auto* r = new osc::test::CursorRig();
        return *r;
    }
    void SetUp() override {
        SpecialSession::SetUp();
        scpi_cmd_measure_register();
        scpi_cmd_counter_register();
        scpi_cmd_dvm_register();
        scpi_cmd_cursor_register();
        scpi_cmd_area_hist_register();
        meas_engine_links() = MeasEngineLinks{};
        meas().clear_items();
        meas().set_stati_is_on(false, false);
        meas().set_threshold_type(0, false);
        kel_cursor_control::reset_for_test();
        kel_area_histo_control::reset_for_test();
        rig().x->set_timebase_mode(0, false);
        kel_dvm_control& d = kel_dvm_control::instance();
        for (int i = 0; i < kel_dvm_control::kReadouts; ++i)
            d.set_mode(i, 0, false);
        d.set_src(0, false);
        errors();
    }
    void TearDown() override {
        meas_engine_links() = MeasEngineLinks{};
        SpecialSession::TearDown();
    }
    static kel_meas_control& meas() { return kel_meas_control::instance(); }

    struct Case {
        const char* set;
        const char* query;
        const char* reply;
    };
    void check_cases(const std::vector<Case>& cases) {
        for (const Case& k : cases) {
            if (*k.set)
                send(k.set);
            EXPECT_EQ(send(k.query), k.reply) << k.set << " / " << k.query;
            EXPECT_EQ(errors(), std::vector<int>{}) << k.set << " / " << k.query;
        }
    }
    struct Refusal {
        const char* command;
        int error;
    };
    void check_refusals(const std::vector<Refusal>& cases) {
        for (const Refusal& k : cases) {
            send(k.command);
            EXPECT_EQ(errors(), std::vector<int>{k.error}) << k.command;
        }
    }
};

osc::MeasStatistics record_of(std::initializer_list<float> values) {
    osc::MeasStatistics s(4, 5, false);
    s.reset(100);
    for (float v : values)
        s.add(v);
    return s;
}

TEST(StatHistogramPayload, ModeMedianAndCountsFollowTheHistogram) {
    struct Row {
        const char* name;
        std::initializer_list<float> values;
        const char* payload;
    };
    const Row rows[] = {
        {"tie_free_mode_and_median", {1, 2, 2, 3},
         "HISTOGRAM,4,2,3.000000e+00,1.000000e+00,2.000000e+00,2.000000e+00,2.000000e+00,2.000000e+00,"},
        {"median_reached_at_the_second_bin", {1, 2, 2},
         "HISTOGRAM,3,2,2.000000e+00,1.000000e+00,1.000000e+00,1.666667e+00,2.000000e+00,2.000000e+00,"},
        {"smallest_of_tied_modes", {3, 3, 1, 1},
         "HISTOGRAM,4,2,3.000000e+00,1.000000e+00,2.000000e+00,2.000000e+00,1.000000e+00,1.000000e+00,"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const osc::MeasStatistics s = record_of(r.values);
        const std::string p = scpi_stat_histogram_payload(&s);
        EXPECT_EQ(p.substr(0, p.rfind(',') + 1), r.payload);  // the deviation last
    }
    EXPECT_EQ("#9000000104" + scpi_stat_histogram_payload(nullptr) + "\n", kEmptyHistogram);
}

TEST_F(MeasCmd, SettingsAreLimitedAndAnswered) {
    check_cases({
        {":MEAS:STAT:COUN 5\n", ":MEAS:STAT:COUN?\n", "1.000000e+01\r\n"},
        {":MEAS:STAT:COUN 70000\n", ":MEAS:STAT:COUN?\n", "1.000000e+04\r\n"},
        {":MEAS:THR:MAX CHAN1,200\n", ":MEAS:THR:MAX? CHAN1\n", "9.500000e+01\r\n"},
        {":MEAS:THR:TYP ABS\n", ":MEAS:THR:MAX? CHANnel1\n", "5.000000e-01\r\n"},
        {":MEAS:THR:TYP PERC\n", ":MEAS:THR:TYP?\n", "PERCentage\r\n"},
        {":MEAS:AMP:MAN:TOP MAX\n", ":MEAS:AMP:MAN:TOP?\n", "MAX\r\n"},
        {":MEAS:RMS:UNIT DBM\n", ":MEAS:RMS:UNIT?\n", "DBM\r\n"},
        {":MEAS:STAT:DISP ON\n", ":MEAS:STAT:DISP?\n", "1\r\n"},
        {":COUN:EFF:DIG 2\n", ":COUN:EFF:DIG?\n", "3\r\n"},
        {":COUN:EFF:DIG 12\n", ":COUN:EFF:DIG?\n", "6\r\n"},
        {":COUN:EFF:DIG 7\n", ":COUN:EFF:DIG?\n", "6\r\n"},
        {":COUN:INT 0.05\n", ":COUN:INT?\n", "2.000000e-01\r\n"},
        {":COUN:INT 30\n", ":COUN:INT?\n", "1.000000e+01\r\n"},
        {":COUN:SOUR TRIG\n", ":COUN:SOUR?\n", "TRIGger\r\n"},
        {":DVM:SOUR CHAN2\n", ":DVM:SOUR?\n", "CHANnel2\r\n"},
        {":DVM:MOD ACRM\n", ":DVM:MOD?\n", "ACRMs\r\n"},
        {":DVM:LOW -3\n", ":DVM:LOW?\n", "0.000000e+00\r\n"},
        {":DVM:INT 0.1\n", ":DVM:INT?\n", "2.000000e-01\r\n"},
        {":DVM:OUTP:TIM 2\n", ":DVM:OUTP:TIM?\n", "1.500000e+00\r\n"},
        {":DVM:STAT MAX,MIN\n", ":DVM:QUAL?\n", "INRange\r\n"},
    });
    EXPECT_EQ(kel_dvm_control::instance().get_mode(0), 0) << "only the selected readout's mode changed";
    EXPECT_EQ(kel_dvm_control::instance().get_mode(1), 1);
}

TEST_F(MeasCmd, ItemsAreAddedOnceAndBadNamesOrAFullAreaAreReported) {
    send(":MEAS:ITEM VMAX,CHAN1\n");
    send(":MEAS:ITEM VMAX,CHANnel1\n");
    send(":MEAS:ITEM FRFR,CHAN1,CHAN2\n");
    send(":MEAS:ITEM FRFR,CHAN2,CHAN1\n");
    EXPECT_EQ(errors(), std::vector<int>{});
    EXPECT_EQ(meas().get_item_list().size(), 3u);
    EXPECT_TRUE(meas().get_meas_is_on());
    check_refusals({
        {":MEAS:ITEM 60,CHAN1\n", -222},
        {":MEAS:ITEM VMAX,VMIN\n", -222},
        {":MEAS:ITEM VMAX,CHAN1,MAXimum\n", -222},
        {":MEAS:ITEM VMAX\n", -226},
        {":MEAS:STAT:ITEM? MAX,VMAX\n", -226},
        {":DVM:STAT MAX\n", -226},
        {":COUN:STAT?\n", -226},
        // One error per fault: a value that is no number is reported once.
        {":MEAS:STAT:COUN \"abc\"\n", -222},
    });
    EXPECT_EQ(meas().get_item_list().size(), 3u);
    // Every tile taken by counter readouts: the item is refused, with its prompt.
    meas_engine_links().counter.open_num = [] { return MEAS_MAX_TILES; };
    send(":MEAS:ITEM VMIN,CHAN1\n");
    EXPECT_EQ(errors(), std::vector<int>{-221});
    EXPECT_EQ(meas().get_item_list().size(), 3u);
}

TEST_F(MeasCmd, StatisticsOfItemsAndTheEmptyHistogramBlock) {
    EXPECT_EQ(send(":MEAS:STAT:ITEM? MAX,VMAX,CHAN1\n"), "3.402823e+38\r\n") << "not displayed";
    send(":MEAS:STAT:ITEM VMAX,CHAN1\n");
    EXPECT_TRUE(meas().get_stati_is_on());
    EXPECT_EQ(send(":MEAS:STAT:ITEM? MAX,VMAX,CHAN1,CHAN1\n"), "0.000000e+00\r\n") << "found, no sample yet";
    EXPECT_EQ(send(":MEAS:STAT:ITEM? MAX,VMAX,CHAN1,CHAN2\n"), "3.402823e+38\r\n");
    EXPECT_EQ(errors(), std::vector<int>{});
    meas().set_stati_is_on(false, false);
    for (const char* q : {":MEAS:STAT:HIST:RES? VMAX,CHAN1\n", ":COUN:STAT:HIST:RES?\n", ":DVM:STAT:HIST:RES?\n"})
        EXPECT_EQ(send(q), kEmptyHistogram) << q;
    EXPECT_EQ(send(":DVM:CURR?\n"), "3.402823e+38\r\n");
}

TEST_F(MeasCmd, CursorTypesSourcesAndRefusals) {
    check_cases({
        {":CURS:TYP SCR\n", ":CURS:TYP?\n", "SCReen\r\n"},
        {":CURS:DISP ON,MATH2\n", ":CURS:DISP? MATH2\n", "1\r\n"},
        {":CURS:DISP OFF,CHAN1\n", ":CURS:DISP? CHAN1\n", "0\r\n"},
        {"", ":CURS:CAX? REFA\n", "1.797693e+308\r\n"},
        {":CURS:XDEL 1E-3,CHAN1\n", ":CURS:MOD?\n", "INDependent\r\n"},
        {":CURS:XY:A:RAT 1\n", ":CURS:MEAS?\n", "0\r\n"},
        // A time whose number is also a source name ("1") keeps the unit after its blank.
        {":CURS:CAX 1 MS,CHAN1\n", ":CURS:CAX? CHAN1\n", "1.000000e-03\r\n"},
        {":CURS:CBX 2 MS,CHAN1\n", ":CURS:CBX? CHAN1\n", "2.000000e-03\r\n"},
    });
    // The XY X source closed: the XY cursors give no values.
    YModel* ch1 = rig().y->get_model(0);
    ch1->set_active(false, false);
    EXPECT_EQ(send(":CURS:XY:A:RAD?\n"), "3.402823e+38\r\n");
    ch1->set_active(true, false);
    EXPECT_TRUE(kel_cursor_control::instance().get_channel_sel() & (1u << 5));
    EXPECT_EQ(kel_cursor_control::instance().get_type(), 2);
    rig().x->set_timebase_mode(1, false);
    send(":CURS:TYP AMP\n");
    EXPECT_EQ(kel_cursor_control::instance().get_type(), 2) << "one amplitude type outside YT";
    EXPECT_EQ(send(":CURS:TYP?\n"), "AMPlitude\r\n");
    check_refusals({
        {":CURS:XDEL 1E-3\n", -226},
        {":CURS:XY:A:RAT? 1\n", -226},
        {":CURS:CAX?\n", -222},
        {":CURS:CAX 1,CHAN1\n", -222},
    });
}

// A position set changes the window's cell under the lock and leaves the lines to the UI thread.
TEST_F(MeasCmd, PositionSetsMoveTheCellAndQueueTheRedraw) {
    wave_ui_queue().run_pending();
    send(":CURS:CAX 1E-3,CHAN1\n");
    EXPECT_EQ(errors(), std::vector<int>{});
    EXPECT_DOUBLE_EQ(rig().main->get_cursor_x0_time(), 1e-3);
    EXPECT_EQ(wave_ui_queue().pending(), 1u);
    EXPECT_EQ(run_wave_ui_actions(), 1u);
    EXPECT_EQ(send(":CURS:CAX? CHAN1\n"), "1.000000e-03\r\n");
}

// The tables are blocks whose length counts every byte after the header.
TEST_F(MeasCmd, CursorTablesAreWholeBlocks) {
    for (const char* q : {":CURS?\n", ":CURS:XY?\n"}) {
        const std::string r = send(q);
        ASSERT_GE(r.size(), 11u) << q;
        EXPECT_EQ(r.substr(0, 2), "#9");
        EXPECT_EQ(std::stoul(r.substr(2, 9)), r.size() - 11) << q;
        EXPECT_EQ(r[11], '\n');
    }
    EXPECT_EQ(send(":CURS:XY?\n").substr(12, 15), "NAME,A,B,DELTA\n");
    // Amplitude cursors on no channel: no rows, the header line alone.
    kel_cursor_control::instance().set_channel_sel(0, false);
    send(":CURS:TYP AMP\n");
    EXPECT_EQ(send(":CURS?\n"), "#9000000024\nNAME,A,B,DELTA,1/DELTA\n");
}

TEST_F(MeasCmd, AreaHistogramAreaTypeAndStatisticsBlock) {
    EXPECT_EQ(send(":HIST:AREa?\n"), "-2.000000e-06,4.000000e-01,2.000000e-06,-4.000000e-01\n");
    check_cases({
        {":HIST:TYP VERT\n", ":HIST:TYP?\n", "VERTical\r\n"},
        {":HIST:ENAB ON\n", ":HIST:ENAB?\n", "1\r\n"},
        {":HIST:SOUR CHAN3\n", ":HIST:SOUR?\n", "CHANnel3\r\n"},
        {":HIST:STAT:ENAB 1\n", ":HIST:STAT:ENAB?\n", "1\r\n"},
    });
    check_refusals({
        {":HIST:AREa -1e-6,0.2,1e-6\n", -226},
        {":HIST:AREa -1e-6,MAX,1e-6,-0.2\n", -222},
    });
    EXPECT_EQ(send(":HIST:AREa?\n"), "-2.000000e-06,4.000000e-01,2.000000e-06,-4.000000e-01\n") << "unchanged";
    const std::string r = send(":HIST:STAT:RES?\n");
    ASSERT_GT(r.size(), 13u);
    EXPECT_EQ(std::stoul(r.substr(2, 9)), r.size() - 11) << "every byte after the digits counted";
    EXPECT_EQ(r.substr(11, 9), "\n\nSample,");
}

} // namespace
