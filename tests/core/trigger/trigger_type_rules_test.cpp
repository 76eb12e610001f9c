// Setters of the per-type cells with rules of their own: the ordered time-width pairs, the
// slew-rate text, the extremum limits and pushes, the UART baud index, the video set
// argument and the pattern setters' commands.
#include "tests/core/hardware/hw_test_rig.h"
#include "data/language/LanguagePromptMessage.h"
#include "data/language/PromptManager.h"
#include "core/trigger/TriggerControl.h"
#include "tests/core/trigger/trigger_fixture.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

class RulesTest : public TriggerTest {
  protected:
    void SetUp() override {
        TriggerTest::SetUp();
        tc.reset(new TriggerControl([this](int id) {
            pushed.push_back(id);
            return true;
        }));
        drain_prompts();
    }
    void TearDown() override {
        tc.reset();
        drain_prompts();
        TriggerTest::TearDown();
    }
    std::vector<int> take_pushed() {
        std::vector<int> out;
        out.swap(pushed);
        return out;
    }
    // Text of the newest main prompt ("" when none), emptying the queues.
    static std::string take_prompt() {
        PromptItem item;
        std::string text = PromptManager::instance().pop_all(&item, false) ? item.text : std::string();
        drain_prompts();
        return text;
    }
    static void drain_prompts() {
        PromptItem item;
        PromptManager::instance().pop_all(&item, false);
        PromptManager::instance().pop_all(&item, true);
    }
    static std::string prompt_text(int id) {
        return LanguagePromptMessage::instance().get_text(prompt_message_key(id));
    }

    std::vector<int> pushed;
    std::unique_ptr<TriggerControl> tc;
};

// ---------------------------------------------------------------- time-width pairs

struct PairCell {
    const char* name;
    std::function<bool(TriggerControl&, int, std::uint64_t)> set;
    std::function<std::uint64_t(TriggerControl&, int)> get;
    DataCellIO<std::uint64_t>* (*cell)(TriggerControl&);
};

#define PAIR_CELL(id)                                                                                        \
    PairCell {                                                                                               \
#id, [](TriggerControl& t, int k, std::uint64_t v) { return t.set_##id(k, v, false); },    \
            [](TriggerControl& t, int k) { return t.get_##id(k); },                                \
            [](TriggerControl& t) { return t.model().share().id; }                 \
    }

const PairCell kPairs[] = {PAIR_CELL(slope_time_width), PAIR_CELL(runt_time_width),
                           PAIR_CELL(delay_time_width), PAIR_CELL(duration_time_width)};

TEST_F(RulesTest, PairBoundsDragEachOtherAndNeverCross) {
    struct Step {
        int k;
        std::uint64_t value;
        std::uint64_t lower, upper;
    };
    // From (4, 5).
    const Step steps[] = {{1, 3, 3, 3},    {0, 9, 9, 9},  {1, 20, 9, 20},
                          {0, 20, 20, 20}, {0, 7, 7, 20}, {1, 7, 7, 7}};
    for (const PairCell& p : kPairs) {
        p.cell(*tc)->load_default(false);
        take_pushed();
        for (const Step& s : steps) {
            EXPECT_TRUE(p.set(*tc, s.k, s.value));
            EXPECT_EQ(p.get(*tc, 0), s.lower) << p.name << " after " << s.k << " := " << s.value;
            EXPECT_EQ(p.get(*tc, 1), s.upper) << p.name << " after " << s.k << " := " << s.value;
            EXPECT_EQ(take_pushed(), std::vector<int>{11}) << p.name;
        }
    }
}

TEST_F(RulesTest, PairRefusesAThirdBoundAndKeepsCountsWithinTheRegisters) {
    for (const PairCell& p : kPairs) {
        p.cell(*tc)->load_default(false);
        take_pushed();
        EXPECT_FALSE(p.set(*tc, 2, 100)) << p.name;
        EXPECT_EQ(p.get(*tc, 0), 4u);
        EXPECT_EQ(p.get(*tc, 1), 5u);
        EXPECT_TRUE(take_pushed().empty()) << p.name;

        // Past 32 bits the count stops at the largest the time registers hold; both bounds
        // follow, as for any value above the other bound.
        EXPECT_FALSE(p.set(*tc, 0, 0x100000002ull)) << p.name;
        EXPECT_EQ(p.get(*tc, 0), 0xFFFFFFFFull) << p.name;
        EXPECT_EQ(p.get(*tc, 1), 0xFFFFFFFFull) << p.name;
    }
}

TEST_F(RulesTest, PairWritesNotifyAsAsked) {
    TestView view;
    tc->model().share().runt_time_width->load_default(false);
    tc->bind_runt_time_width(&view);
    drain_updates_for(&view);
    tc->set_runt_time_width(0, 50, true); // drags the upper bound: two writes
    EXPECT_EQ(drain_updates_for(&view), 2);
    tc->set_runt_time_width(1, 80, false);
    EXPECT_EQ(drain_updates_for(&view), 0);
    tc->unbind_runt_time_width(&view);
}

// ---------------------------------------------------------------- slew-rate text

TEST_F(RulesTest, SlewRateOfTheRowZeroLevels) {
    tc->model().share().slope_time_width->load_default(false);
    tc->model().set_trigger_src(0, 0, 2, false);
    tc->set_voltage0(0, 0, 0.0f, false);
    tc->set_voltage1(0, 0, 1.0f, false);
    tc->set_slope_time_width(1, 625, false); // 1 µs
    char text[32] = "x";
    ASSERT_TRUE(tc->get_slew_rate_str(text, sizeof text, 1));
    EXPECT_STREQ(text, "1V/\xC2\xB5s");
    tc->set_slope_time_width(0, 250, false); // 400 ns
    ASSERT_TRUE(tc->get_slew_rate_str(text, sizeof text, 0));
    EXPECT_STREQ(text, "2.5V/\xC2\xB5s");
}

TEST_F(RulesTest, SlewRateWithoutATimeIsAnEmptyText) {
    std::uint64_t damaged[2] = {0, 625};
    tc->model().share().slope_time_width->set(damaged, sizeof damaged, false);
    tc->set_voltage0(0, 0, 1.0f, false);
    char text[32] = "x";
    EXPECT_FALSE(tc->get_slew_rate_str(text, sizeof text, 0));
    EXPECT_STREQ(text, "");
    std::strcpy(text, "x");
    EXPECT_FALSE(tc->get_slew_rate_str(text, sizeof text, 2)) << "only the two bounds exist";
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(tc->get_slew_rate_str(nullptr, 32, 1));
    EXPECT_TRUE(tc->get_slew_rate_str(text, sizeof text, 1));
}

// ---------------------------------------------------------------- extremum

class ExtremumTest : public RulesTest {
  protected:
    void SetUp() override {
        RulesTest::SetUp();
        DATA_ZOOM_INFO record;
        record.DataDepth = 10000;
        record.SampleTime = 1000;
        record.TrigTime = 0;
        for (int ch = 0; ch < 4; ++ch)
            core.core.sources[ch] = record;
        ASSERT_FALSE(prompt_text(49).empty());
    }

    ScopedCore core;
};

TEST_F(ExtremumTest, TimeoutStopsAtHalfTheRecordAfterTheTrigger) {
    struct Case {
        double value, stored;
        bool prompt;
    };
    for (const Case& c :
         {Case{9000, 5000, true}, Case{-1, 0, true}, Case{3000, 3000, false}, Case{5000, 5000, false}}) {
        EXPECT_TRUE(tc->set_extremum_timeout(c.value, true)) << c.value;
        EXPECT_EQ(tc->get_extremum_timeout(), c.stored) << c.value;
        EXPECT_EQ(take_prompt(), c.prompt ? prompt_text(49) : std::string()) << c.value;
        EXPECT_EQ(take_pushed(), std::vector<int>{11}) << c.value;
    }
    // The trigger time moves the limit with it.
    for (auto& s : core.core.sources)
        s.second.TrigTime = 2e6;
    tc->set_extremum_timeout(9000, true);
    EXPECT_EQ(tc->get_extremum_timeout(), 7000);
}

TEST_F(ExtremumTest, TimeoutWithoutARecordKeepsOnlyTheCellsRange) {
    core.core.sources.clear();
    EXPECT_TRUE(tc->set_extremum_timeout(9000, true));
    EXPECT_EQ(tc->get_extremum_timeout(), 9000);
    EXPECT_EQ(take_prompt(), std::string());
    take_pushed();
    // Clamped by the cell: stored, not pushed.
    EXPECT_FALSE(tc->set_extremum_timeout(2e10, true));
    EXPECT_EQ(tc->get_extremum_timeout(), 1e10);
    EXPECT_TRUE(take_pushed().empty());
}

TEST_F(ExtremumTest, OtherCellsPushOnlyWhatTheyTook) {
    EXPECT_TRUE(tc->set_extremum_threshold(0.05f, true));
    EXPECT_FLOAT_EQ(tc->get_extremum_threshold(), 0.1f);
    EXPECT_EQ(take_pushed(), std::vector<int>{11});
    EXPECT_FALSE(tc->set_extremum_threshold(9.0f, true));
    EXPECT_FLOAT_EQ(tc->get_extremum_threshold(), 8.0f);
    EXPECT_TRUE(take_pushed().empty());

    EXPECT_FALSE(tc->set_extremum_filter_level(251, true));
    EXPECT_EQ(tc->get_extremum_filter_level(), 250);
    EXPECT_TRUE(take_pushed().empty());
    EXPECT_FALSE(tc->set_extremum_filter_en(2, true));
    EXPECT_TRUE(take_pushed().empty());

    // The same value again is taken, and pushed.
    EXPECT_TRUE(tc->set_extremum_polarity(1, true));
    take_pushed();
    EXPECT_TRUE(tc->set_extremum_polarity(1, true));
    EXPECT_EQ(take_pushed(), std::vector<int>{11});
}

TEST_F(ExtremumTest, NonFiniteValuesAreRefusedUnstoredAndUnpushed) {
    ASSERT_TRUE(tc->set_extremum_timeout(3000, true));
    ASSERT_TRUE(tc->set_extremum_threshold(2.0f, true));
    take_pushed();
    take_prompt();
    const double values[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (double v : values) {
        EXPECT_FALSE(tc->set_extremum_timeout(v, true)) << v;
        EXPECT_EQ(tc->get_extremum_timeout(), 3000) << v;
        EXPECT_FALSE(tc->set_extremum_threshold(static_cast<float>(v), true)) << v;
        EXPECT_FLOAT_EQ(tc->get_extremum_threshold(), 2.0f) << v;
        EXPECT_TRUE(take_pushed().empty()) << v;
        EXPECT_EQ(take_prompt(), std::string()) << v;
    }
}

// ---------------------------------------------------------------- UART baud index

TEST_F(RulesTest, BaudIndexOfTheStandardRates) {
    tc->set_uart_baud_rate(12345, false);
    EXPECT_EQ(tc->get_uart_baud_index(), 7);
    tc->set_uart_baud_rate(9600, false);
    EXPECT_EQ(tc->get_uart_baud_index(), 2);
    take_pushed();

    EXPECT_FALSE(tc->set_uart_baud_index(9));
    EXPECT_FALSE(tc->set_uart_baud_index(7));
    EXPECT_FALSE(tc->set_uart_baud_index(-1));
    EXPECT_FALSE(tc->set_uart_baud_index(256 + 2)) << "not a byte index";
    EXPECT_EQ(tc->get_uart_baud_rate(), 9600u);
    EXPECT_TRUE(take_pushed().empty());

    TestView view;
    tc->bind_uart_baud_rate(&view);
    drain_updates_for(&view);
    EXPECT_TRUE(tc->set_uart_baud_index(6));
    EXPECT_EQ(tc->get_uart_baud_rate(), 115200u);
    EXPECT_EQ(tc->get_uart_baud_index(), 6);
    EXPECT_EQ(take_pushed(), std::vector<int>{11});
    EXPECT_EQ(drain_updates_for(&view), 1) << "the rate is written with notification";
    tc->unbind_uart_baud_rate(&view);
}

// ---------------------------------------------------------------- video and patterns

TEST_F(RulesTest, VideoSetArgumentHasNoEffect) {
    EXPECT_TRUE(tc->set_video_std(2, 7, false));
    EXPECT_EQ(tc->get_video_std(3), tc->get_video_std(0));
    EXPECT_EQ(tc->get_video_std(3), 7);
    take_pushed();
    EXPECT_FALSE(tc->set_video_line(0, 1200, true));
    EXPECT_EQ(tc->get_video_line(1), 1125);
    EXPECT_EQ(take_pushed(), std::vector<int>{11});
}

TEST_F(RulesTest, PatternSettersMarkTheSourceCommandFirst) {
    unsigned char codes[TRIG_CODE_COUNT];
    std::fill(std::begin(codes), std::end(codes), TRIG_CODE_DONT_CARE);
    tc->set_duration_digital_code(codes, TRIG_CODE_COUNT, false);
    EXPECT_EQ(take_pushed(), (std::vector<int>{8, 11}));
    tc->set_digital_code(codes, TRIG_CODE_COUNT, false);
    EXPECT_EQ(take_pushed(), (std::vector<int>{8, 11}));
}

} // namespace
