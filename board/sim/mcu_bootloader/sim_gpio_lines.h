#pragma once
// GPIO lines of the simulated board: the sysfs tree the GPIO helpers expect, as plain files
// below the runtime root. The lines exist from the start, as if the kernel had exported them.
#include <initializer_list>

namespace osc::sim {

// Lines of the board: microcontroller BOOT0/nRST pairs (65/66 key panel, 128/129 power
// board, 21/13 the key panel as the instrument application wires it) and the board-version
// inputs 97..103.
inline constexpr int kBoardGpioLines[] = {65, 66, 128, 129, 21, 13, 97, 98, 99, 100, 101, 102, 103};

// Creates /sys/class/gpio/{export,unexport} and gpioN/{direction,edge,value} for each line
// (value "0\n", direction "in\n", edge "none\n"); existing files are left as they are.
// False when a file could not be created.
bool create_sim_gpio_lines();
bool create_sim_gpio_lines(std::initializer_list<int> pins);

// Sets an input line's level, as the board's wiring would ("1\n" or "0\n").
bool set_sim_gpio_level(int pin, bool high);

} // namespace osc::sim
