#pragma once
// The two process-wide run switches, set from the command line before any worker thread
// starts and only read afterwards. Log sites test enUart with one plain read.
#include <cstdint>

struct RunSwitches {
    std::uint8_t enFpga;  // 0: run without loading the FPGA
    std::uint8_t enUart;  // 1: console output on (header lines of every log site)
};

extern RunSwitches run_switches;

inline RunSwitches* get_run_switches() { return &run_switches; }
