// Trigger levels: source limits and the range prompt, the ordering of the two levels, the
// linked pair, the voltages derived from positions and the positions recomputed from them.
#include "usr_lib/Assistant.h"
#include "core/trigger/TriggerControl.h"
#include "tests/core/trigger/trigger_fixture.h"

#include <memory>
#include <vector>

namespace {

class LevelTest : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        tc.reset(new TriggerControl([this](int id) {
            pushed.push_back(id);
            return true;
        }));
        TriggerLevelLinks links;
        links.channel = [this](int ch) { return channels[ch]; };
        links.prompt = [this](int id) { prompts.push_back(id); };
        links.pass_fail_running = [this] { return test_running; };
        tc->set_level_links(links);
        for (auto& ch : channels)
            ch.exists = true;
    }
    void TearDown() override {
        tc.reset();
        TriggerTest::TearDown();
    }
    void use(int type, int src) {
        tc->set_trigger_type(0, static_cast<std::uint8_t>(type), false);
        tc->set_trigger_src(0, 0, static_cast<std::uint8_t>(src), false);
    }

    TriggerChannelState channels[4];
    std::vector<int> pushed;
    std::vector<int> prompts;
    bool test_running = false;
    std::unique_ptr<TriggerControl> tc;
};

} // namespace

TEST_F(LevelTest, ChannelLimitsClampWithPrompt) {
    channels[0].zero = 300;
    use(TRIG_TYPE_EDGE, 0);
    EXPECT_EQ(tc->get_level_pos_max(0), 1700);
    EXPECT_EQ(tc->get_level_pos_min(0), -2300);
    tc->set_position0(0, 0, 1690, false);
    prompts.clear();
    pushed.clear();
    tc->adjust_position(0, 0, 50);
    EXPECT_EQ(tc->get_position0(0, 0), 1700);
    EXPECT_EQ(prompts, std::vector<int>{49});
    EXPECT_EQ(pushed.back(), 12);
    EXPECT_FLOAT_EQ(tc->get_voltage0(0, 0), 1700 * 1.0f / 500);
}

TEST_F(LevelTest, ExternalVoltagesAndDigitalClamp) {
    struct Case { int src; int pos; float volts; };
    const Case cases[] = {{20, 1360, 9.0f}, {21, -1360, -35.0f}, {20, 1000, 6.612f}, {7, 400, 0.0f}};
    for (const Case& c : cases) {
        use(TRIG_TYPE_EDGE, c.src);
        tc->set_position0(c.src, 0, c.pos, false);
        tc->adjust_position(c.src, 0, 0);
        EXPECT_NEAR(tc->get_voltage0(0, 0), c.volts, 1e-4) << c.src;
        if (c.src == 7) {
            EXPECT_EQ(tc->get_position0(0, 0), 0);
        }
    }
}

TEST_F(LevelTest, OrderingOfTheTwoLevels) {
    use(TRIG_TYPE_SLOPE, 0);
    tc->set_position1(0, 0, 100, false);
    tc->set_position0(0, 0, 300, false);
    tc->set_position0(0, 0, 50, false);  // at or below level 1: level 1 goes 9 below
    EXPECT_EQ(tc->get_position1(0, 0), 41);
    tc->set_position1(0, 0, -2000, false);
    tc->set_position0(0, 0, -2000, false);  // both at the lower limit: level 0 goes 9 above
    EXPECT_EQ(tc->get_position0(0, 0), -1991);
    EXPECT_EQ(tc->get_position1(0, 0), -2000);
}

TEST_F(LevelTest, LinkedLevelsKeepTheirDistance) {
    use(TRIG_TYPE_RUNT, 0);
    tc->set_position0(0, 0, 400, false);
    tc->set_position1(0, 0, 100, false);
    tc->set_level_link(1, false);
    tc->set_position0(0, 0, 600, false);
    EXPECT_EQ(tc->get_position1(0, 0), 300);
}

TEST_F(LevelTest, WindowLowerLevelStaysBelowUpper) {
    use(TRIG_TYPE_WINDOW, 0);
    tc->set_position1(0, 0, 0, false);
    tc->set_position0(0, 0, 200, false);
    tc->adjust_position1(0, 0, 500);
    EXPECT_EQ(tc->get_position1(0, 0), 195);
}

TEST_F(LevelTest, PixelsInversionAndTest) {
    use(TRIG_TYPE_EDGE, 0);
    tc->adjust_position_pixels(0, 0, 53);
    EXPECT_EQ(tc->get_position0(0, 0), 500);
    tc->adjust_position_pixels(0, 0, -1);  // truncated toward zero: -500/53
    EXPECT_EQ(tc->get_position0(0, 0), 491);
    channels[0].inverted = true;
    tc->adjust_position(0, 0, 100);
    EXPECT_EQ(tc->get_position0(0, 0), 391);
    test_running = true;
    prompts.clear();
    tc->adjust_position(0, 0, 100);
    EXPECT_EQ(tc->get_position0(0, 0), 391);
    EXPECT_EQ(prompts, std::vector<int>{42});
}

TEST_F(LevelTest, PositionFollowsScaleChange) {
    use(TRIG_TYPE_EDGE, 1);
    channels[1].volts_per_div = 1.0;
    tc->set_position0(1, 0, 500, false);
    tc->adjust_position(1, 0, 0);
    EXPECT_FLOAT_EQ(tc->get_voltage0(0, 0), 1.0f);
    channels[1].volts_per_div = 0.5;
    tc->update_trigger_position(1, 0);
    EXPECT_EQ(tc->get_position0(0, 0), 1000);
}

// ---------------------------------------------------------------- with every link recorded

namespace {
using LinkedLevelTest = LinkedTriggerTest;
} // namespace

TEST_F(LinkedLevelTest, DigitalSourceReadsTheThresholdOfItsGroup) {
    thresholds_mv[0] = 1400;
    thresholds_mv[1] = -800;
    use(TRIG_TYPE_EDGE, 7);  // D3
    tc->model().set_voltage0(0, 0, 0.25f, false);
    EXPECT_FLOAT_EQ(tc->get_voltage0(7, 0), 0.25f);  // digital channels off: the stored level
    logic_analyzer = true;
    EXPECT_FLOAT_EQ(tc->get_voltage0(7, 0), 1.4f);
    use(TRIG_TYPE_EDGE, 14);  // D10
    EXPECT_FLOAT_EQ(tc->get_voltage0(14, 0), -0.8f);
    LogicValue v;
    ASSERT_TRUE(tc->get_trigger_voltage(0, 0, &v));
    EXPECT_FLOAT_EQ(static_cast<float>(v.Value), -0.8f);
    EXPECT_EQ(v.oUnit.unit, 3);
    EXPECT_EQ(v.oUnit.Multiple, MULTIPLE_UNITY);
    EXPECT_FALSE(tc->get_trigger_voltage1(0, 0, nullptr));
}

TEST_F(LinkedLevelTest, LevelTextsCarryProbeSignAndUnit) {
    struct Case {
        const char* name;
        int src;
        double probe;
        bool inverted;
        int unit;
        float volts;
        const char* want;
    };
    const Case cases[] = {
        {"plain", 0, 1, false, 3, 0.5f, "500mV"},
        {"probe x10", 0, 10, false, 3, 0.5f, "5V"},
        {"inverted", 1, 1, true, 3, 0.25f, "-250mV"},
        {"current probe", 2, 1, false, 12, 2.0f, "2A"},
        {"EXT ignores channel state", 20, 10, true, 12, 1.5f, "1.5V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.src < 4) {
            channels[c.src].probe = c.probe;
            channels[c.src].inverted = c.inverted;
            channels[c.src].unit = c.unit;
        }
        use(TRIG_TYPE_SLOPE, c.src);
        tc->model().set_voltage0(0, 0, c.volts, false);
        tc->model().set_voltage1(0, 0, c.volts, false);
        char text[64] = {};
        ASSERT_TRUE(tc->get_voltage0_str(c.src, 0, text, sizeof text));
        EXPECT_STREQ(text, c.want);
        ASSERT_EQ(tc->format_voltage1(c.src, 0, text, sizeof text), 1);
        EXPECT_STREQ(text, c.want);
        tips.clear();
        tc->show_level_tip(c.src, 0, 1);
        EXPECT_EQ(tips, std::vector<std::string>{c.want});
    }
    EXPECT_FALSE(tc->get_voltage1_str(0, 0, nullptr, 8));
    EXPECT_EQ(tc->format_voltage0(0, 0, nullptr, 8), 0);
}

TEST_F(LinkedLevelTest, HalfLevelKeyMovesLevelZeroToTheSignalMiddle) {
    struct Case {
        const char* name;
        std::uint8_t coupling;
        bool noise_reject;
        bool inverted;
        int zero;
        double fine_ratio;
        int average, min, max;
        int want;
    };
    const Case cases[] = {
        {"DC, mid 2050 within the dead band", 0, false, false, 0, 1, 0, 1500, 2600, 0},
        {"DC, mid 2250", 0, false, false, 0, 1, 0, 1500, 3000, 202},
        {"DC, zero line 100", 0, false, false, 100, 1, 0, 1500, 3000, 102},
        {"DC, fine scale at half", 0, false, false, 0, 0.5, 0, 1500, 3000, 404},
        {"AC, the average is the reference", 1, false, false, 0, 1, 2100, 1500, 3000, 150},
        {"AC with noise reject uses the zero line", 1, true, false, 0, 1, 2100, 1500, 3000, 202},
        {"DC, inverted channel", 0, false, true, 0, 1, 0, 1500, 3000, 202},
        {"DC, inverted below the centre", 0, false, true, 0, 1, 0, 1000, 2000, -548},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channels[1] = TriggerChannelState{};
        channels[1].exists = true;
        channels[1].zero = c.zero;
        channels[1].fine_ratio = c.fine_ratio;
        channels[1].inverted = c.inverted;
        use(TRIG_TYPE_EDGE, 1);
        tc->model().set_trigger_coupling(0, c.coupling, false);
        tc->model().set_noise_restrain(0, c.noise_reject ? 1 : 0, false);
        tc->model().set_level_position(0, 0, 0, 777, false);
        level_codes[0] = c.average;
        level_codes[1] = c.min;
        level_codes[2] = c.max;
        tc->read_channel_average_min_max();
        EXPECT_EQ(read_channel, 1);
        EXPECT_EQ(tc->get_position0(0, 0), c.want);
    }
    // An external source goes to 0; without a reading a channel's level stays.
    use(TRIG_TYPE_EDGE, 20);
    tc->model().set_level_position(0, 0, 0, 500, false);
    tc->read_channel_average_min_max();
    EXPECT_EQ(tc->get_position0(0, 0), 0);
    use(TRIG_TYPE_EDGE, 1);
    levels_readable = false;
    tc->model().set_level_position(0, 0, 0, 300, false);
    tc->read_channel_average_min_max();
    EXPECT_EQ(tc->get_position0(0, 0), 300);
}

TEST_F(LinkedLevelTest, ForcedTriggerNeedsTheSourceChannelOn) {
    channels[2].on = false;
    use(TRIG_TYPE_EDGE, 2);
    tc->force_trigger();
    EXPECT_TRUE(force_writes.empty());
    EXPECT_EQ(prompts, std::vector<int>{53});
    use(TRIG_TYPE_EDGE, 20);  // EXT does not depend on a channel
    tc->force_trigger();
    EXPECT_EQ(force_writes, (std::vector<int>{3, 2}));
    force_writes.clear();
    channels[0].exists = false;  // channel models not created yet
    tc->force_trigger();
    EXPECT_TRUE(force_writes.empty());
}

TEST_F(LinkedLevelTest, LevelMovesRefreshTheAcquisitionState) {
    use(TRIG_TYPE_WINDOW, 0);
    tc->adjust_position(0, 0, 10);
    tc->adjust_position1(0, 0, -10);
    EXPECT_EQ(status_updates, 2);
}

// A scale change rescales both levels; the link must not pull one after the other, and a
// level whose scale did not change stays where it is.
TEST_F(LinkedLevelTest, ScaleChangeKeepsLinkedLevelsAndUntouchedPositions) {
    use(TRIG_TYPE_RUNT, 0);
    tc->set_level_link(1, false);
    tc->model().set_level_position(0, 0, 0, 400, false);
    tc->model().set_level_position(0, 0, 1, 100, false);
    tc->adjust_position(0, 0, 0);
    channels[0].volts_per_div = 0.5;
    tc->update_trigger_position(0, 0);
    EXPECT_EQ(tc->get_position0(0, 0), 800);
    EXPECT_EQ(tc->get_position1(0, 0), 200);

    use(TRIG_TYPE_EDGE, 1);
    channels[1].volts_per_div = 1;
    for (int p : {-1022, -1017, -511, 1, 491, 1999}) {
        tc->model().set_level_position(0, 0, 0, p, false);
        tc->adjust_position(1, 0, 0);
        tc->update_trigger_position(2, 0);  // another channel's scale changed
        EXPECT_EQ(tc->get_position0(0, 0), p);
    }
}
