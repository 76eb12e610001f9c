#pragma once
// Entry points of microcontroller flashing. A part is flashed only when its flag file exists;
// the flag file is removed after a successful flashing, so the same image is not written again.
// Each entry point blocks for the whole flashing (up to 10 attempts).

enum MCU_UPDTE_RESULT {
    MCU_UPDATE_SUCCESS = 0, // image written, flag file removed
    MCU_UPDATE_FAILED = 1,  // link not open, image unusable or 10 attempts failed; flag file kept
    MCU_UPDATE_IGNORE = 2,  // no flag file: nothing done
};

inline constexpr const char* kKeyboardRunFlag = "/mcu_bin/keyboard_runflag";
inline constexpr const char* kPowerboardRunFlag = "/mcu_bin/powerboard_runflag";
inline constexpr int kMcuAttempts = 10;

MCU_UPDTE_RESULT key_board_upgrade();
MCU_UPDTE_RESULT probe_board_upgrade();
// Start-up forms: the instrument application flashes the key panel before it opens its link.
MCU_UPDTE_RESULT key_board_upgrade_power_on();
MCU_UPDTE_RESULT probe_board_upgrade_power_on();
