#pragma once
// GPIO lines through the kernel's sysfs interface, and the board-version inputs read from
// them. Every path goes through sys_path(): on the simulated board the lines are plain files
// below the runtime root. Failures print a line on standard output and return -1.
#include <cstdint>

inline constexpr int kGpioTableSize = 256;

int gpio_export(int pin);
int gpio_unexport(int pin);
// dir not 0: "out", 0: "in".
int gpio_direction(int pin, int dir);
// 1 "rising", 2 "falling", 3 "both", anything else "none".
int gpio_edge(int pin, int edge);
// Opens the value file read-only and keeps its descriptor for gpio_read_1; pins outside
// 0..255 are refused.
int gpio_open(int pin);
int gpio_close(int pin);
// Reads the kept descriptor from its start (a sysfs value file gives its text once per read
// position); -1 when the pin has none.
int gpio_read_1(int pin);
// Opens, reads and closes the value file: the line's level, or -1.
int gpio_read(int pin);
// Writes the single digit 1 or 0.
int gpio_write(int pin, bool v);

// Prepares the board-version lines as inputs (nothing to do in the instrument application).
void version_ctrl_init();
// 101..108 from GPIO 100 (+4), 103 (+2), 102 (+1).
unsigned int get_hw_version();
// 1 when GPIO 99 is high; the instrument application always answers 0.
unsigned int get_device_type();
// 10 for GPIO 97 high, + 1 for GPIO 98 high.
unsigned int get_fpga_type();
