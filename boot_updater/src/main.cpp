// The power-on upgrade program.
#include <chrono>
#include <cstdio>
#include <thread>

#include "boot_updater.h"
#include "main_window.h"
#include "updater_board.h"
#include "upgrade_build.h"

int main(int, char**) {
    set_upgrade_build(UpgradeBuild::boot_updater);
    connect_screen_log();
    updater_board_start();
    if (updater_start() != 0) {
        updater_board_stop();
        return -1;
    }
    updater_board_show(updater_display());
    std::thread ui(interactiveTask, 1);
    ui.join();
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
