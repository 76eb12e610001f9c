// Trigger levels: source limits and the range prompt, the ordering of the two levels, the
// linked pair, the voltages derived from positions and the positions recomputed from them.
#include "TriggerControl.h"
#include "trigger_fixture.h"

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
        if (c.src == 7)
            EXPECT_EQ(tc->get_position0(0, 0), 0);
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
