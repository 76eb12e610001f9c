#include "plugins/utility/utility_wiring.h"

#include "core/channel_board/ChannelBoard.h"
#include "board/api/KeyPanel.h"
#include "data/language/PromptManager.h"
#include "board/api/RearPanelClock.h"
#include "base/TaskRegistry.h"
#include "plugins/utility/kel_utility_control.h"
#include "core/utils/power_control.h"
#include "board/api/upgrade_build.h"

#include <functional>
#include <string>

namespace {

// A reader pass ends within one poll slice; this leaves room for a busy machine.
constexpr int kReaderStopCeilingMs = 10000;

// The one rear panel's lock monitor, run by the task list through a plain function.
std::function<void()>& lock_monitor() {
    static std::function<void()> fn;
    return fn;
}

void run_lock_monitor(void*) {
    if (lock_monitor())
        lock_monitor()();
}

} // namespace

UpgradeHooks upgrade_engine_hooks() {
    return {
        .key_panel_get_fd = [] {
            KeyPanel* k = get_key_panel();
            return k ? k->port_fd() : -1;
        },
        .key_panel_get_device = [] { return std::string(KEY_PANEL_PORT); },
        .key_panel_read_enable = &KeyPanel::run_flag(),
        .key_panel_wait_reader = [] { return KeyPanel::wait_reader_stopped(kReaderStopCeilingMs); },
        .ch_board_get_fd = [] {
            ChannelBoard* c = get_channel_board();
            return c ? c->port_fd() : -1;
        },
        .ch_board_get_device = [] { return std::string(CHANNEL_BOARD_PORT); },
        .ch_board_read_enable = &ChannelBoard::run_flag(),
        .send_restart = [] { PowerControl::instance().restart(); },
    };
}

RearPanelPort rear_panel_port() {
    return {
        .set_mode_setting = [](int mode) {
            kel_utility_control::instance().set_clk_sync_mode(static_cast<std::uint8_t>(mode), true);
        },
        .set_status_setting = [](int status) {
            kel_utility_control::instance().set_clk_sync_status(static_cast<std::uint8_t>(status), true);
        },
        .stored_mode = [] { return static_cast<int>(kel_utility_control::instance().get_clk_sync_mode()); },
        .add_task = [](std::function<void()> fn, std::uint32_t period_us, const char* name) {
            TaskRegistry* tasks = TaskRegistry::instance();
            if (!tasks)
                return;
            // A second start replaces the monitor; it is listed once.
            const bool listed = static_cast<bool>(lock_monitor());
            lock_monitor() = std::move(fn);
            if (!listed)
                tasks->task_register(run_lock_monitor, period_us, 1, -1, name);
        },
        .prompt = show_prompt_default,
    };
}

void connect_upgrade_engine() {
    set_upgrade_build(UpgradeBuild::oscillograph);
    set_upgrade_hooks(upgrade_engine_hooks());
}

UtilityClockLinks rear_panel_clock_links() {
    return {.rear_panel_clk_sync = [](int mode) { RearPanelClock::instance().set_clk_sync_mode(mode); }};
}

void create_rear_panel() {
    RearPanelClock::port() = rear_panel_port();
    utility_clock_links() = rear_panel_clock_links();
    RearPanelClock::instance().start();
}
