#include "board/sim/mcu_bootloader/UpgradeBoardSim.h"

#include "board/sim/mcu_bootloader/sim_gpio_lines.h"

namespace osc::sim {

RomBootloaderSim::Config UpgradeBoardSim::key_panel_config() {
    RomBootloaderSim::Config c;
    c.fault_file = "/sim-state/mcu-fault/ttyS4";
    return c;
}

RomBootloaderSim::Config UpgradeBoardSim::power_board_config() {
    RomBootloaderSim::Config c;
    c.tty_path = "/dev/ttyS5";
    c.boot0_pin = 128;
    c.nrst_pin = 129;
    c.fault_file = "/sim-state/mcu-fault/ttyS5";
    return c;
}

UpgradeBoardSim::UpgradeBoardSim() : key_(key_panel_config()), power_(power_board_config()) {}

bool UpgradeBoardSim::start() {
    bool ok = create_sim_gpio_lines();
    ok = key_.start() && ok;
    ok = power_.start() && ok;
    return ok;
}

void UpgradeBoardSim::stop() {
    key_.stop();
    power_.stop();
}

} // namespace osc::sim
