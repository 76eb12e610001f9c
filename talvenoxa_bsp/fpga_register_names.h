#pragma once
// Names of the FPGA registers for debug traces. Registers without a name give "".
#include <cstdint>

struct FpgaRegisterName {
    std::uint32_t reg;
    const char* name;
};

const char* fpga_register_name(std::uint32_t reg);
