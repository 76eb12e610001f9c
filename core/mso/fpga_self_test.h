#pragma once
// The FPGA checks of start-up: the information registers, and a write/read-back test of
// the register path.
#include <cstdint>

// The registers 5120..5130 as read at start.
struct FpgaInfoTable {
    std::uint16_t value[6] = {};
};
const FpgaInfoTable& get_fpga_info_table();

// Reads and prints the six information registers; the result of the last print.
int fpga_info_test();

// Ten write/read-back passes through the echo register. Mismatches are logged as errors
// and counted; start-up goes on whatever the count. Returns the count.
unsigned fpga_register_self_test();
// The count of the last self-test (diagnostics).
unsigned get_fpga_self_test_errors();
