#include "board/api/RearPanelClock.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>* g_writes;
void record(std::uint32_t r, std::uint32_t v) {
    char b[32];
    std::snprintf(b, sizeof b, "%u=0x%X", r, v);
    g_writes->push_back(b);
}

struct ClockFixture : testing::Test {
    osc::test::TempRoot root;
    std::vector<std::string> writes;
    std::vector<int> prompts;
    int mode_setting = -1, status_setting = -1;
    RearPanelClock& c = RearPanelClock::instance();

    void SetUp() override {
        osc::test::install_stand_ins(root);
        root.write("/sys/class/gpio/export", "");
        root.write("/sys/class/gpio/gpio37/value", "");
        root.write("/sys/class/gpio/gpio37/direction", "");
        root.write("/sys/class/gpio/gpio33/value", "0\n");
        g_writes = &writes;
        RearPanelClock::chip_writer() = record;
        auto& p = RearPanelClock::port();
        p = RearPanelPort{};
        p.prompt = [this](int id) { prompts.push_back(id); };
        // The utility setter reprograms the chip, as the real setting does.
        p.set_mode_setting = [this](int m) {
            mode_setting = m;
            c.set_clk_sync_mode(m);
        };
        p.set_status_setting = [this](int s) { status_setting = s; };
        c.reset();
    }
    void TearDown() override { RearPanelClock::port() = RearPanelPort{}; }
    void lock(bool on) { root.write("/sys/class/gpio/gpio33/value", on ? "1\n" : "0\n"); }
};

TEST_F(ClockFixture, ModesProgramChipAndConnectorDirection) {
    c.set_clk_sync_mode(1);
    EXPECT_EQ(writes, (std::vector<std::string>{"10=0x10", "250=0xD0"}));
    EXPECT_EQ(root.read("/sys/class/gpio/gpio37/value"), "0\n");
    EXPECT_EQ(c.state()[3], 1);
    writes.clear();
    c.set_clk_sync_mode(2);
    EXPECT_EQ(writes, (std::vector<std::string>{"250=0xD1", "10=0x11"}));
    EXPECT_EQ(root.read("/sys/class/gpio/gpio37/value"), "1\n");
    EXPECT_EQ(c.state()[3], 0);
    writes.clear();
    c.set_clk_sync_mode(0);
    EXPECT_EQ(writes, (std::vector<std::string>{"250=0xD1", "10=0xD1"}));
    writes.clear();
    c.set_clk_sync_mode(7);
    EXPECT_TRUE(writes.empty());
}

TEST_F(ClockFixture, LockIsReportedOnceAndTenMissesAreTolerated) {
    c.set_clk_sync_mode(1);
    for (int i = 0; i < 10; ++i)
        c.lock_monitor();
    lock(true);
    c.lock_monitor();
    c.lock_monitor();
    EXPECT_EQ(prompts, std::vector<int>{25});
    EXPECT_EQ(mode_setting, 1);
    EXPECT_EQ(status_setting, 1);
    EXPECT_EQ(c.state()[3], 1);
}

TEST_F(ClockFixture, ElevenMissesFallBackToTheInternalReference) {
    c.set_clk_sync_mode(1);
    for (int i = 0; i < 11; ++i)
        c.lock_monitor();
    EXPECT_EQ(prompts, std::vector<int>{46});
    EXPECT_EQ(mode_setting, 0);
    EXPECT_EQ(status_setting, 0);
    EXPECT_EQ(c.state()[3], 0);
    EXPECT_EQ(writes.back(), "10=0xD1");
    lock(true);
    c.lock_monitor();  // no longer in input mode: nothing reported
    EXPECT_EQ(prompts.size(), 1u);
}

} // namespace
