#pragma once
// The ":BUS#" command group: the four decode buses as remote commands. One table row per
// command names its kind (choice, integer with range, time, sample point, line source,
// threshold level, no-op) and the decode controller's getter and setter; every row runs one
// shared skeleton: parameter count, bus suffix 1..4, the lock, reading and limiting the value,
// the setter with notify.
#include "plugins/scpi/parser/scpi_types.h"

// Registers the group (once; later calls do nothing).
void scpi_cmd_bus_register();
// The group's table (closed by an all-zero row) and its number of commands.
const scpi_cmd_entry_t* scpi_bus_table();
int scpi_bus_table_size();

// The decode threshold code of a level on a line's source: 500 units per division of the
// source channel, rounded half away from zero and kept within the 16 bits the decode
// controller stores. False for sources without a decode threshold (the digital channels)
// or without a scale, which are then left alone.
bool scpi_decode_level_code(int source, double volts, int* code);
