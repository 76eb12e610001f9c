// Type, source, sweep, coupling and time-width rules: what a change resets, which
// combinations are replaced, and which slots are marked.
#include "usr_lib/Assistant.h"
#include "tests/core/trigger/trigger_fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using RulesTest = LinkedTriggerTest;

constexpr std::uint8_t CH1 = 0, CH2 = 1, CH3 = 2, D5 = 9, EXT = 20, AC_LINE = 22;
constexpr std::uint8_t DC = 0, AC = 1, LF_REJECT = 2, HF_REJECT = 3;

} // namespace

TEST_F(RulesTest, TypeChangeFromEdgeWithAcCouplingToRunt) {
    tc->model().set_trigger_coupling(0, AC, false);
    tc->model().set_trigger_level_select(0, 1, false);
    clear_records();
    EXPECT_TRUE(tc->set_trigger_type(0, TRIG_TYPE_RUNT, true));
    EXPECT_EQ(tc->get_trigger_type(0), TRIG_TYPE_RUNT);
    EXPECT_EQ(tc->get_trigger_coupling(0), DC);
    EXPECT_EQ(tc->model().get_trigger_level_select(0), 0);
    EXPECT_EQ(pushed, (std::vector<int>{9, 39, 7}));
}

TEST_F(RulesTest, SameTypeAgainOnlyResetsTheSelections) {
    use(TRIG_TYPE_EDGE, CH1);
    tc->model().set_trigger_coupling(0, AC, false);
    tc->model().set_polarity(0, 0, 2, false);
    tc->model().set_trigger_src_select(0, 1, false);
    tc->model().set_trigger_level_select(0, 1, false);
    clear_records();
    tc->set_trigger_type(0, TRIG_TYPE_EDGE, false);
    EXPECT_EQ(tc->get_trigger_coupling(0), AC);
    EXPECT_EQ(tc->get_polarity(0, 0), 2);
    EXPECT_EQ(tc->model().get_trigger_src_select(0), 0);
    EXPECT_EQ(tc->model().get_trigger_level_select(0), 0);
    EXPECT_EQ(pushed, (std::vector<int>{39, 7}));
}

TEST_F(RulesTest, EitherPolarityBecomesFallingOnATypeChange) {
    use(TRIG_TYPE_EDGE, CH2);
    tc->model().set_polarity(0, 0, 2, false);
    clear_records();
    tc->set_trigger_type(0, TRIG_TYPE_PULSE, false);
    EXPECT_EQ(tc->get_polarity(0, 0), 1);
    EXPECT_EQ(pushed, (std::vector<int>{11, 39, 7}));
    EXPECT_TRUE(afterglow.empty());
    tc->set_trigger_type(0, TRIG_TYPE_UART, false);
    EXPECT_EQ(afterglow, std::vector<int>{0});  // protocol types show no persistence
}

// The two levels of a dual-level type are spread when both sit at one limit of the row-0
// source, whichever source that is.
TEST_F(RulesTest, DualLevelTypeSpreadsLevelsStuckAtALimitOfItsSource) {
    struct Case {
        const char* name;
        std::uint8_t src;
        int zero;
        int p0, p1;        // before
        int want0, want1;  // after
    };
    const Case cases[] = {
        {"CH1 both at the bottom", CH1, 0, -2000, -2000, -1991, -2000},
        {"CH1 both at the top", CH1, 0, 2000, 2000, 2000, 1991},
        {"CH2 at its own bottom", CH2, 300, -2300, -2300, -2291, -2300},
        {"EXT at its top", EXT, 0, 1360, 1360, 1360, 1351},
        {"apart: untouched", CH1, 0, 400, 100, 400, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channels[c.src < 4 ? c.src : 0].zero = c.zero;
        use(TRIG_TYPE_EDGE, c.src);
        // CH1's levels, not the source's, sat at CH1's bottom in the old rule.
        if (c.src != CH1) {
            tc->model().set_trigger_src(0, 0, CH1, false);
            tc->model().set_level_position(0, 0, 0, -2000, false);
            tc->model().set_level_position(0, 0, 1, -2000, false);
            tc->model().set_trigger_src(0, 0, c.src, false);
        }
        tc->model().set_level_position(0, 0, 0, c.p0, false);
        tc->model().set_level_position(0, 0, 1, c.p1, false);
        tc->set_trigger_type(0, TRIG_TYPE_SLOPE, false);
        EXPECT_EQ(tc->get_position0(0, 0), c.want0);
        EXPECT_EQ(tc->get_position1(0, 0), c.want1);
        if (c.src != CH1) {
            EXPECT_EQ(tc->get_position(CH1, 0), -2000);
            EXPECT_EQ(tc->get_position(CH1, 1), -2000);
        }
        EXPECT_TRUE(prompts.empty());
        channels[c.src < 4 ? c.src : 0].zero = 0;
    }
}

TEST_F(RulesTest, RowsZeroAndOneNeverShareASourceButInDelay) {
    struct Case {
        const char* name;
        int type;
        std::uint8_t row0, row1;  // before
        int row;
        std::uint8_t src;
        std::uint8_t want0, want1;
    };
    const Case cases[] = {
        {"row 0 takes row 1's CH2", TRIG_TYPE_EDGE, CH1, CH2, 0, CH2, CH2, CH1},
        {"row 0 takes row 1's CH1", TRIG_TYPE_EDGE, CH3, CH1, 0, CH1, CH1, CH2},
        {"row 1 takes row 0's CH3", TRIG_TYPE_SETUPHOLD, CH3, CH1, 1, CH3, CH1, CH3},
        {"delay keeps both on CH2", TRIG_TYPE_DELAY, CH1, CH2, 0, CH2, CH2, CH2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tc->model().set_trigger_type(0, static_cast<std::uint8_t>(c.type), false);
        tc->model().set_trigger_src(0, 0, c.row0, false);
        tc->model().set_trigger_src(0, 1, c.row1, false);
        clear_records();
        tc->set_trigger_src(0, c.row, c.src, true);
        EXPECT_EQ(tc->get_trigger_src(0, 0), c.want0);
        EXPECT_EQ(tc->get_trigger_src(0, 1), c.want1);
        EXPECT_EQ(pushed, (std::vector<int>{8, 11}));
    }
}

TEST_F(RulesTest, DigitalSourceRepointsTheCounterBeforeItIsWritten) {
    std::vector<int> row0_seen;
    TriggerLevelLinks l;
    l.counter_set_digital_source = [&](int src) {
        counter.push_back("source " + std::to_string(src));
        row0_seen.push_back(tc->get_trigger_src(0, 0));
    };
    l.counter_clear = [&](int src) { counter.push_back("clear " + std::to_string(src)); };
    tc->set_level_links(l);
    tc->set_trigger_src(0, 0, D5, false);
    EXPECT_EQ(counter, (std::vector<std::string>{"source 9", "clear 9", "clear 9"}));
    EXPECT_EQ(row0_seen, std::vector<int>{CH1});
    EXPECT_EQ(tc->get_trigger_src(0, 0), D5);
}

TEST_F(RulesTest, CouplingOnlyTheEdgeTypeAndItsSourcesAllow) {
    struct Case {
        const char* name;
        int type;
        std::uint8_t src;
        std::uint8_t request;
        std::uint8_t want;
    };
    const Case cases[] = {
        {"edge CH1 AC", TRIG_TYPE_EDGE, CH1, AC, AC},
        {"edge CH1 HF reject", TRIG_TYPE_EDGE, CH1, HF_REJECT, HF_REJECT},
        {"edge EXT LF reject", TRIG_TYPE_EDGE, EXT, LF_REJECT, DC},
        {"edge EXT AC", TRIG_TYPE_EDGE, EXT, AC, AC},
        {"edge AC line AC", TRIG_TYPE_EDGE, AC_LINE, AC, DC},
        {"pulse AC", TRIG_TYPE_PULSE, CH1, AC, DC},
        {"runt HF reject", TRIG_TYPE_RUNT, CH1, HF_REJECT, DC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.type, c.src);
        clear_records();
        tc->set_trigger_coupling(0, c.request, false);
        EXPECT_EQ(tc->get_trigger_coupling(0), c.want);
        EXPECT_EQ(pushed, std::vector<int>{9});
    }
}

TEST_F(RulesTest, ExtSourceDropsAnEdgeRejectFilter) {
    use(TRIG_TYPE_EDGE, CH1);
    tc->set_trigger_coupling(0, HF_REJECT, false);
    tc->set_trigger_src(0, 0, CH3, false);
    EXPECT_EQ(tc->get_trigger_coupling(0), HF_REJECT);
    clear_records();
    tc->set_trigger_src(0, 0, EXT, false);
    EXPECT_EQ(tc->get_trigger_coupling(0), DC);
    EXPECT_EQ(pushed, (std::vector<int>{9, 8, 11}));
}

TEST_F(RulesTest, ResetSourcesPutsTheFourChannelsInOrder) {
    tc->model().set_trigger_src(0, 2, EXT, false);
    tc->reset_trigger_sources();
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(tc->get_trigger_src(0, row), row);
}

TEST_F(RulesTest, TimeWidthLimitDragsTheOtherAlong) {
    struct Case {
        const char* name;
        int k;
        std::uint64_t counts;
        std::uint64_t want_lower, want_upper;
    };
    const Case cases[] = {
        {"lower above upper", 0, 300, 300, 300},
        {"upper below lower", 1, 50, 50, 50},
        {"lower up to upper", 0, 200, 200, 200},
        {"lower inside", 0, 150, 150, 200},
        {"upper inside", 1, 120, 100, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tc->model().set_trig_time_width(0, 0, 100, false);
        tc->model().set_trig_time_width(0, 1, 200, false);
        clear_records();
        tc->set_time_width(0, c.k, c.counts, false);
        EXPECT_EQ(tc->get_time_width(0, 0), c.want_lower);
        EXPECT_EQ(tc->get_time_width(0, 1), c.want_upper);
        EXPECT_EQ(pushed, std::vector<int>{11});
    }
}

TEST_F(RulesTest, TimeWidthCountLengthFollowsTheType) {
    tc->model().set_trig_time_width(0, 0, 625, false);
    struct Case {
        int type;
        double ns;
    };
    for (const Case& c : {Case{TRIG_TYPE_PULSE, 1000}, Case{TRIG_TYPE_SLOPE, 1000},
                          Case{TRIG_TYPE_TIMEOUT, 4000}}) {
        use(c.type, CH1);
        LogicValue v;
        ASSERT_TRUE(tc->get_time_width_value(0, 0, &v));
        EXPECT_DOUBLE_EQ(v.Value, c.ns) << c.type;
        EXPECT_EQ(v.oUnit.unit, 1);      // s
        EXPECT_EQ(v.oUnit.Multiple, 1);  // n
        EXPECT_DOUBLE_EQ(tc->counts_to_ns(625), c.ns);
        EXPECT_EQ(tc->ns_to_counts(c.ns), 625u);
    }
    EXPECT_FALSE(tc->get_time_width_value(0, 0, nullptr));
    char text[32];
    EXPECT_FALSE(tc->get_time_width_str(0, 0, nullptr, 32));
    ASSERT_TRUE(tc->get_time_width_str(0, 0, text, sizeof text));
    EXPECT_STREQ(text, "4\xC2\xB5s");

    use(TRIG_TYPE_PULSE, CH1);
    LogicValue one_us;
    one_us.Value = 1;
    one_us.oUnit.unit = 1;
    one_us.oUnit.Multiple = 2;  // µ
    tc->set_time_width_value(0, 1, one_us, false);
    EXPECT_EQ(tc->get_time_width(0, 1), 625u);
    EXPECT_EQ(tc->ns_to_counts(-5), 0u);
    EXPECT_EQ(tc->ns_to_counts(1e30), TRIG_TIME_COUNT_MAX);
    EXPECT_EQ(tc->ns_to_counts(NAN), 0u);
}

TEST_F(RulesTest, SweepInScanWithRollIsAutoAndRefusedWhileRecording) {
    struct Case {
        const char* name;
        bool recording, scanning, roll;
        bool want_ok;
        std::uint8_t want_mode;
        std::vector<int> want_prompts, want_runs, want_pushed;
    };
    const Case cases[] = {
        {"plain NORMAL", false, false, false, true, 1, {}, {6}, {6}},
        {"scan with roll", false, true, true, true, 0, {42}, {6}, {6}},
        {"scan without roll", false, true, false, true, 1, {}, {6}, {6}},
        {"recording", true, false, false, false, 2, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tc->model().set_trigger_mode(0, 2, false);
        recording = c.recording;
        scanning = c.scanning;
        roll = c.roll;
        clear_records();
        EXPECT_EQ(tc->set_trigger_mode(0, 1, true), c.want_ok);
        EXPECT_EQ(tc->get_trigger_mode(0), c.want_mode);
        EXPECT_EQ(prompts, c.want_prompts);
        EXPECT_EQ(runs, c.want_runs);
        EXPECT_EQ(pushed, c.want_pushed);
    }
}
