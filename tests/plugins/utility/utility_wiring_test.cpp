// The utility settings joined with the board as the instrument joins them: the upgrade
// engine's links, and the rear-panel reference clock driven by the clock-sync setting and
// reporting its lock back through the periodic task list.
#include "core/channel_board/ChannelBoard.h"
#include "board/api/KeyPanel.h"
#include "data/language/PromptManager.h"
#include "board/api/RearPanelClock.h"
#include "base/TaskRegistry.h"
#include "plugins/utility/kel_utility_control.h"
#include "platform/mono_clock.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"
#include "board/api/upgrade_build.h"
#include "plugins/app_upgrade/upgrade_core.h"
#include "plugins/utility/utility_wiring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_chip;
void record_chip(std::uint32_t reg, std::uint32_t value) {
    char b[32];
    std::snprintf(b, sizeof b, "%u=0x%X", reg, value);
    g_chip.push_back(b);
}

TEST(UtilityWiring, UpgradeEngineServesTheInstrumentOverItsOwnLinks) {
    connect_upgrade_engine();
    EXPECT_EQ(upgrade_build(), UpgradeBuild::oscillograph);
    EXPECT_EQ(upgrade_core().package_count(), 7);
    const UpgradeHooks h = upgrade_hooks();
    // The flasher stops the readers that would otherwise take the bootloader's answers.
    EXPECT_EQ(h.key_panel_read_enable, &KeyPanel::run_flag());
    EXPECT_EQ(h.ch_board_read_enable, &ChannelBoard::run_flag());
    ASSERT_TRUE(static_cast<bool>(h.key_panel_wait_reader));
    EXPECT_TRUE(h.key_panel_wait_reader()) << "no reader thread is running here";
    EXPECT_EQ(h.key_panel_get_device(), "/dev/ttyS3");
    EXPECT_EQ(h.ch_board_get_device(), CHANNEL_BOARD_PORT);
    // No link is open yet.
    EXPECT_EQ(h.key_panel_get_fd(), -1);
    EXPECT_EQ(h.ch_board_get_fd(), -1);
    EXPECT_TRUE(static_cast<bool>(h.send_restart));
    set_upgrade_hooks({});
    set_upgrade_build(UpgradeBuild::boot_updater);
}

TEST(UtilityWiring, RearPanelFollowsTheClockSyncSettingAndReportsTheLock) {
    osc::test::TempRoot root;
    osc::test::install_stand_ins(root);
    for (const char* f : {"/sys/class/gpio/export", "/sys/class/gpio/gpio37/value", "/sys/class/gpio/gpio37/direction"})
        root.write(f, "");
    root.write("/sys/class/gpio/gpio33/value", "0\n");
    osc::ScopedFakeClock clock;
    RearPanelClock::chip_writer() = record_chip;
    create_task_registry();
    kel_utility_control& u = kel_utility_control::instance();
    u.init();
    u.set_clk_sync_mode(2, false);  // stored before the rear panel exists
    PromptItem drop;
    PromptManager::instance().pop_all(&drop, false);

    const std::size_t tasks = TaskRegistry::instance()->size();
    g_chip.clear();
    create_rear_panel();
    EXPECT_EQ(g_chip, (std::vector<std::string>{"250=0xD1", "10=0x11"})) << "the stored mode is applied";
    EXPECT_EQ(TaskRegistry::instance()->size(), tasks + 1);

    // Waiting for an external reference; the monitor confirms the lock within a poll.
    g_chip.clear();
    u.set_clk_sync_mode(1, true);
    EXPECT_EQ(g_chip, (std::vector<std::string>{"10=0x10", "250=0xD0"}));
    EXPECT_EQ(u.get_clk_sync_status(), 0);
    root.write("/sys/class/gpio/gpio33/value", "1\n");
    clock->advance_ms(100);
    TaskRegistry::instance()->execute(1);
    EXPECT_EQ(u.get_clk_sync_status(), 1);
    EXPECT_EQ(u.get_clk_sync_mode(), 1);
    PromptItem p;
    ASSERT_TRUE(PromptManager::instance().pop_all(&p, false));
    EXPECT_EQ(p.level, PROMPT_LEVEL_NORMAL) << "MSG_NORMAL_CLK_SYNC_SUCCESS";

    // A reference output clears the status; a second start lists no second monitor.
    u.set_clk_sync_mode(2, true);
    EXPECT_EQ(u.get_clk_sync_status(), 0);
    create_rear_panel();
    EXPECT_EQ(TaskRegistry::instance()->size(), tasks + 1);

    u.set_clk_sync_mode(0, false);
    utility_clock_links() = UtilityClockLinks{};
    RearPanelClock::port() = RearPanelPort{};
    RearPanelClock::instance().reset();
}

} // namespace
