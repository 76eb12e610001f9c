#pragma once
// Names of the FPGA registers for debug traces, indexed by register number:
// fpga_register_names[reg] is "" for a register without a name.
#include <cstdint>

struct FpgaRegisterName {
    std::uint32_t reg;
    const char* name;
};

struct FpgaRegisterNameTable {
    const char* operator[](std::uint32_t reg) const;
};

inline constexpr FpgaRegisterNameTable fpga_register_names{};
