#include "plugins/fan/FanControl.h"
#include "plugins/fan/kel_temp_control.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FanFixture : testing::Test {
    osc::test::TempRoot root;
    float temps[5] = {};
    bool readable[5] = {false, true, true, true, true};
    int over = 0;
    FanPort fp{[this](int ch, float* t) {
                   *t = temps[ch];
                   return readable[ch];
               },
               [this] { ++over; }};

    void SetUp() override {
        osc::test::install_stand_ins(root);
        root.write("/sys/class/pwm/pwmchip2/pwm0/duty_cycle", "");
        clear_fan_full_speed();
    }
    void all(float t) {
        for (int i = 1; i <= 4; ++i)
            temps[i] = t;
    }
};

TEST_F(FanFixture, DutyFollowsTheControllerFromRest) {
    struct Case {
        float mean;
        int duty;
    } cases[] = {{53.0f, 50000}, {60.0f, 73310}, {40.0f, 20000}};
    for (auto c : cases) {
        FanControl fc(fp);
        all(c.mean);
        EXPECT_EQ(fc.step(), c.duty) << c.mean;
        EXPECT_EQ(root.read("/sys/class/pwm/pwmchip2/pwm0/duty_cycle"), std::to_string(c.duty) + "\n");
    }
    set_fan_full_speed();
    FanControl fc(fp);
    EXPECT_EQ(fc.step(), 100000);
    EXPECT_EQ(over, 0);
}

TEST_F(FanFixture, GuardTriggersAboveTheLimitAndUnreadableSensorsAreNotCold) {
    all(100.0f);
    FanControl a(fp);
    a.step();
    EXPECT_EQ(over, 0);
    all(100.1f);
    a.step();
    EXPECT_EQ(over, 1);

    // Two sensors lost while the others read 101 C: the mean stays hot, the fan runs full.
    all(101.0f);
    readable[1] = readable[2] = false;
    FanControl b(fp);
    EXPECT_EQ(b.step(), 100000);
    EXPECT_EQ(over, 2);
    readable[3] = readable[4] = false;
    FanControl c(fp);
    EXPECT_EQ(c.step(), 100000);
    EXPECT_EQ(over, 2);  // nothing readable: no power-off on a guess
}

TEST_F(FanFixture, CountdownRunsOnceAndStaleMarkIsClearedSilently) {
    std::vector<std::string> texts;
    int beeps = 0, notices = 0, spawns = 0;
    auto& p = kel_temp_control::port();
    p.beep = [&](int hz, int ms) { beeps += (hz == 6000 && ms == 500); };
    p.prompt_text = [&](const std::string& t) { texts.push_back(t); };
    p.sleep_ms = [](int) {};
    p.open_notice = [&] { ++notices; };
    p.spawn = [&](std::function<void()> fn) {
        ++spawns;
        fn();
    };
    auto& k = kel_temp_control::instance();
    k.reset_for_test();
    k.cell()->set(true, false);  // loaded from the EEPROM: the previous run shut down hot
    k.on_status_icon_created();  // a mark from the previous run
    EXPECT_FALSE(k.get_over_temp());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(spawns, 0);
    k.set_over_temp(true, true);
    EXPECT_EQ(spawns, 1);
    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(texts.front(), " 20s");
    EXPECT_EQ(texts.back(), " 1s");
    EXPECT_EQ(beeps, 20);
    EXPECT_EQ(root.read("/sim-state/power.log"), "poweroff \n");
    p = OverTempPort{};
}

} // namespace
