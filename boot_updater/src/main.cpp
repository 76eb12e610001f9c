// The power-on upgrade program.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "base/lock_order.h"
#include "boot_updater/src/boot_updater.h"
#include "platform/runtime_root.h"
#include "boot_updater/src/ui/src/main_window.h"
#include "boot_updater/src/updater_board.h"
#include "board/api/upgrade_build.h"

int main(int, char**) {
    // Before any lock is taken, so that the check sees every hold.
    lock_order::set_checking_from_environment();
    if (!osc::runtime_root_ready("boot_updater"))
        return 2;
    set_upgrade_build(UpgradeBuild::boot_updater);
    connect_screen_log();
    updater_board_start();
    if (updater_start() != 0) {
        updater_board_stop();
        return -1;
    }
    updater_board_show(updater_display());
    set_after_reboot([] {
        if (updater_board_reboot_ends_program())
            end_ui_loop();
    });
    std::thread ui(interactiveTask, 1);
    ui.join();
    // The loop ends only after the reboot; where the reboot does not end the process itself,
    // the program ends as the board would leave it: successfully, without running the
    // destructors of objects other threads may still hold.
    if (updater_board_reboot_ends_program()) {
        std::printf("rebooting: the upgrade program ends\n");
        std::fflush(nullptr);
        updater_board_stop();
        std::_Exit(0);
    }
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
