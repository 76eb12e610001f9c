#pragma once
// The board under the upgrade program: on the simulated board its touch and mouse nodes, the
// microcontrollers' bootloaders, the window that shows the display, and screenshots on
// request; nothing on the real board.
#include "toolkit/lvgl.h"

// Before the display and input devices are made.
void updater_board_start();
// Once the display exists: the window (or, headless, only the screenshot service).
void updater_board_show(lv_display_t* disp);
void updater_board_stop();
// After the reboot command ran: true when the program has to end by itself (the simulated
// board's reboot only records itself), false where the reboot ends the process.
bool updater_board_reboot_ends_program();
