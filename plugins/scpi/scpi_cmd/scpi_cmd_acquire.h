#pragma once
// The ":ACQuire" command group: acquisition mode, averaging count, memory depth,
// interpolation and enhanced resolution over the acquisition controller.
#include <cstdint>

// Registers the group (once; later calls do nothing).
void scpi_cmd_acquire_register();

// The memory-depth choices: AUTO 0, 25K 1, 250K 2, 500K 3, 5M 4, 50M 5, 100M 6, MAX 7.
struct scpi_acquire_depth_cells {
    int acq_depth;          // "AcqDepth": 0 automatic, 1 fixed
    std::uint32_t points;   // "AcqMemory_depth"
};
// The two cells a depth choice sets: `auto_points` is the current channel's acquired depth,
// `max_points` the largest depth (0: none, so MAX acts as AUTO).
scpi_acquire_depth_cells scpi_acquire_depth_for_choice(int choice, std::uint32_t max_points,
                                                       std::uint32_t auto_points);
// The choice that answers for the two cells: AUTO for automatic depth or any depth that is
// none of the fixed values.
int scpi_acquire_depth_choice(int acq_depth, std::uint32_t points);
