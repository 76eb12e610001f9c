#pragma once
// The part of the simulated board that the upgrade program flashes: the GPIO lines and the
// ROM bootloaders of the key-panel (/dev/ttyS4, BOOT0 65, nRST 66) and power-board
// (/dev/ttyS5, BOOT0 128, nRST 129) microcontrollers. A program on the simulated board starts
// one for its lifetime; tests start one per case. Faults of a part can be set from outside
// the program through the words of "sim-state/mcu-fault/ttyS4" or ".../ttyS5" (read at every
// reset; see RomBootloaderSim::faults_from_text).
#include "board/sim/mcu_bootloader/RomBootloaderSim.h"

namespace osc::sim {

class UpgradeBoardSim {
  public:
    UpgradeBoardSim();
    // Creates the GPIO lines and starts both bootloaders; false when any of it failed.
    bool start();
    void stop();

    RomBootloaderSim& key_panel() { return key_; }
    RomBootloaderSim& power_board() { return power_; }

    static RomBootloaderSim::Config key_panel_config();
    static RomBootloaderSim::Config power_board_config();

  private:
    RomBootloaderSim key_;
    RomBootloaderSim power_;
};

} // namespace osc::sim
