#pragma once
// The engine, the flasher and the GPIO helpers are one library linked into both programs;
// each program states at start-up which of the two it is, and the few places where the two
// differ (package table, time-outs, flashing targets, board-version reads) follow it.
#include "runtime_utils/hook_members.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

enum class UpgradeBuild {
    boot_updater, // power-on upgrade program: configurable tables, screen log, echoed commands
    oscillograph, // instrument application: fixed tables, its own serial links and restart notice
};

void set_upgrade_build(UpgradeBuild b);
UpgradeBuild upgrade_build();

// What the instrument application lends the flasher and the engine. Unset hooks count as
// "link not open" (descriptor -1) or "nothing to do".
struct UpgradeHooks {
    // Key-panel serial link and its reader's run flag.
    std::function<int()> key_panel_get_fd;
    std::function<std::string()> key_panel_get_device;
    std::atomic<bool>* key_panel_read_enable = nullptr;
    // Waits, after the run flag was cleared, until the reader is off the line; false when it
    // still reads. Unset: nothing to wait for.
    std::function<bool()> key_panel_wait_reader;
    // Channel-board serial link and its handler's run flag.
    std::function<int()> ch_board_get_fd;
    std::function<std::string()> ch_board_get_device;
    std::atomic<bool>* ch_board_read_enable = nullptr;
    // Restart notice to the power board, sent before a reboot.
    std::function<void()> send_restart;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = UpgradeHooks;
        OSC_FILLS(key_panel_get_fd);
        OSC_FILLS(key_panel_get_device);
        OSC_FILLS_DATA(key_panel_read_enable);
        OSC_FILLS(key_panel_wait_reader);
        OSC_FILLS(ch_board_get_fd);
        OSC_FILLS(ch_board_get_device);
        OSC_FILLS_DATA(ch_board_read_enable);
        OSC_FILLS(send_restart);
    }
};

// Copies the hooks; the atomics they point to must outlive their use.
void set_upgrade_hooks(const UpgradeHooks& hooks);
UpgradeHooks upgrade_hooks();
// The hooks set last, in place (the hook list describes them).
UpgradeHooks& installed_upgrade_hooks();
