// The search settings: the cells, the setter rules, the copies to and from the trigger, the
// source check, the sample rate and the event time text.
#include "tests/plugins/search/search_fixture.h"

#include "data/sys_param/DataCellBase.h"

#include <cstring>

namespace {

TEST_F(SearchTest, CellsExistWithTheirDefaultsAndNames) {
    ASSERT_EQ(sc->model().cells().size(), static_cast<std::size_t>(SEARCH_CELL_COUNT));
    EXPECT_STREQ(sc->model().cells().front()->name(), "search_save_flag");
    EXPECT_STREQ(sc->model().cells().back()->name(), "search_duration_level");
    EXPECT_EQ(sc->get_search_save_path(), "Local");
    EXPECT_EQ(sc->get_search_pulse_time_width(0), 4u);
    EXPECT_EQ(sc->get_search_pulse_time_width(1), 5u);
    EXPECT_EQ(sc->get_search_nth_edge_num(), 1u);
    std::uint8_t code[SEARCH_CODE_BYTES] = {};
    ASSERT_TRUE(sc->get_search_digital_code(code, sizeof code));
    for (std::uint8_t s : code)
        EXPECT_EQ(s, 2);
}

TEST_F(SearchTest, SettersMarkTheSearchSlotsOfTheirRow) {
    struct Row {
        const char* name;
        std::function<void()> set;
        std::vector<int> pushed;
    } rows[] = {
        {"type", [this] { sc->set_search_type(3, false); }, {35, 32}},
        {"edge source", [this] { sc->set_search_edge_src(2, false); }, {35, 32}},
        {"condition", [this] { sc->set_search_runt_condition(2, false); }, {35}},
        {"time width", [this] { sc->set_search_delay_time_width(1, 9, false); }, {35}},
        {"save type", [this] { sc->set_search_save_type(1, false); }, {}},
        {"save name", [this] { sc->set_search_save_name("x", 1, false); }, {}},
        {"list", [this] { sc->set_search_list(1, false); }, {}},
    };
    for (const Row& r : rows) {
        search_pushed.clear();
        r.set();
        EXPECT_EQ(search_pushed, r.pushed) << r.name;
    }
}

TEST_F(SearchTest, ALimitCrossingTheOtherMovesBoth) {
    sc->set_search_pulse_time_width(1, 100, false);
    sc->set_search_pulse_time_width(0, 50, false);
    sc->set_search_pulse_time_width(0, 200, false);  // above the upper limit
    EXPECT_EQ(sc->get_search_pulse_time_width(0), 200u);
    EXPECT_EQ(sc->get_search_pulse_time_width(1), 200u);
    sc->set_search_pulse_time_width(1, 30, false);  // below the lower limit
    EXPECT_EQ(sc->get_search_pulse_time_width(0), 30u);
    EXPECT_EQ(sc->get_search_pulse_time_width(1), 30u);
    sc->set_search_pulse_time_width(1, 40, false);
    EXPECT_EQ(sc->get_search_pulse_time_width(0), 30u);
    EXPECT_EQ(sc->get_search_pulse_time_width(1), 40u);
}

TEST_F(SearchTest, PatternSymbolsAboveFourAreRefusedWhole) {
    std::uint8_t code[SEARCH_CODE_BYTES];
    std::memset(code, 1, sizeof code);
    EXPECT_TRUE(sc->set_search_digital_code(code, sizeof code, false));
    code[5] = 9;  // would spill into the next source's bits of the symbol word
    EXPECT_FALSE(sc->set_search_duration_digital_code(code, sizeof code, false));
    EXPECT_FALSE(sc->set_search_digital_code(code, sizeof code, false));
    std::uint8_t back[SEARCH_CODE_BYTES] = {};
    sc->get_search_digital_code(back, sizeof back);
    EXPECT_EQ(back[5], 1) << "the earlier code stays";
    sc->get_search_duration_digital_code(back, sizeof back);
    EXPECT_EQ(back[5], 2);
}

TEST_F(SearchTest, TypesWithoutParametersAreAcceptedAndCopyNothing) {
    EXPECT_TRUE(sc->set_search_type(11, false));
    EXPECT_EQ(sc->get_search_type(), 11);
    sc->set_search_type(30, false);
    EXPECT_EQ(sc->get_search_type(), 24) << "clamped to the cell's range";
    sc->set_search_type(11, false);
    tc->set_polarity(0, 0, 1, false);
    const auto before = tc->get_polarity(0, 0);
    dc->set_decode_src(SEARCH_BUS, 0, 2, false);
    clear_records();
    search_pushed.clear();
    sc->copy_to_trigger();
    sc->copy_from_trigger();
    EXPECT_EQ(tc->get_polarity(0, 0), before);
    EXPECT_EQ(tc->get_trigger_src(0, 0), 0);
    EXPECT_TRUE(search_pushed.empty());
    EXPECT_TRUE(pushed.empty());
}

TEST_F(SearchTest, CopyFromAnExternalEdgeTriggerKeepsTheSource) {
    dc->set_decode_src(SEARCH_BUS, 0, 2, false);
    tc->set_trigger_src(0, 0, 20, false);  // EXT
    tc->set_polarity(0, 0, 1, false);
    sc->set_search_type(SEARCH_EDGE, false);
    sc->copy_from_trigger();
    EXPECT_EQ(dc->get_decode_src(SEARCH_BUS, 0), 2);
    EXPECT_EQ(sc->get_search_edge_type(), 1);

    tc->set_trigger_src(0, 0, 1, false);
    sc->copy_from_trigger();
    EXPECT_EQ(dc->get_decode_src(SEARCH_BUS, 0), 1);
}

TEST_F(SearchTest, CopyToTheTriggerTakesTheConditionAndTheLines) {
    sc->set_search_type(SEARCH_DELAY, false);
    dc->set_decode_src(SEARCH_BUS, 0, 1, false);
    dc->set_decode_src(SEARCH_BUS, 1, 3, false);
    sc->set_search_delay_edge_1(1, false);
    sc->set_search_delay_time_width(1, 700, false);
    sc->set_search_delay_time_width(0, 600, false);
    sc->set_search_delay_condition(2, false);
    sc->copy_to_trigger();
    EXPECT_EQ(tc->get_trigger_src(0, 0), 3) << "line 1 to row 0";
    EXPECT_EQ(tc->get_trigger_src(0, 1), 1);
    EXPECT_EQ(tc->get_delay_polarity(), 1);
    EXPECT_EQ(tc->get_delay_time_width(0), 600u);
    EXPECT_EQ(tc->get_delay_time_width(1), 700u);
    EXPECT_EQ(tc->get_delay_condition(), 2);

    // And back: row 1 to line 0, row 0 to line 1.
    sc->set_search_delay_condition(0, false);
    sc->copy_from_trigger();
    EXPECT_EQ(dc->get_decode_src(SEARCH_BUS, 0), 1);
    EXPECT_EQ(dc->get_decode_src(SEARCH_BUS, 1), 3);
    EXPECT_EQ(sc->get_search_delay_condition(), 2);
}

TEST_F(SearchTest, SourcesAreUsableWhenShownOrActive) {
    sc->set_search_type(SEARCH_DELAY, false);
    dc->set_decode_src(SEARCH_BUS, 0, 0, false);
    dc->set_decode_src(SEARCH_BUS, 1, 3, false);
    channels[0].on = true;
    EXPECT_FALSE(sc->check_sources()) << "CH4 hidden";
    channels[3].on = true;
    EXPECT_TRUE(sc->check_sources()) << "CH4 displayed";
    sc->set_search_type(SEARCH_EDGE, false);
    channels[3].on = false;
    EXPECT_TRUE(sc->check_sources()) << "one line only";
    dc->set_decode_src(SEARCH_BUS, 0, 6, false);  // D2
    la_on = true;
    EXPECT_FALSE(sc->check_sources());
    la_channels[2] = true;
    EXPECT_TRUE(sc->check_sources());
}

TEST_F(SearchTest, SampleRateAndEventTimeFollowTheRecord) {
    struct Row {
        double sample_ps;
        double rate;
    } rows[] = {{800, 1.25}, {1000, 1.0}, {400, 2.5}, {2000000, 0.0005}, {0, 0}};
    for (const Row& r : rows) {
        record.SampleTime = r.sample_ps;
        EXPECT_DOUBLE_EQ(sc->get_sample_rate(), r.rate) << r.sample_ps;
    }
    record.SampleTime = 1000;
    record.Trigger = 5000;
    EXPECT_EQ(sc->get_event_time_text(3750), "-1.250000\u00b5s");
    EXPECT_EQ(sc->get_event_time_text(5000), "0.000000s");
    EXPECT_EQ(sc->get_event_time_text(5002), "2.000000ns");
}

} // namespace
