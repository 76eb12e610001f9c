// The real board needs nothing beside the program.
#include "boot_updater/src/updater_board.h"

void updater_board_start() {}
void updater_board_show(lv_display_t*) {}
void updater_board_stop() {}
bool updater_board_reboot_ends_program() {
    return false;
}
