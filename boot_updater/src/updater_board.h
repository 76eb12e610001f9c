#pragma once
// The board under the upgrade program: on the simulated board its touch and mouse nodes, the
// window that shows the display, and screenshots on request; nothing on the real board.
#include "lvgl.h"

// Before the display and input devices are made.
void updater_board_start();
// Once the display exists: the window (or, headless, only the screenshot service).
void updater_board_show(lv_display_t* disp);
void updater_board_stop();
