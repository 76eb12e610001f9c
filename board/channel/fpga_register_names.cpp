#include "board/channel/fpga_register_names.h"
#include "platform/fpga_registers.h"

#include <algorithm>
#include <iterator>

namespace {

// The traced names of the register map, sorted by register number (the map's order).
// Registers of one wide value carry L/H/T or _l/_h suffixes; the names are stored exactly as
// the debug traces have always shown them (the five Manchester words with their leading blank).
constexpr FpgaRegisterName kFpgaRegisterNames[] = {
#define OSC_FPGA_REGISTER_NAME(name, number, trace) {number, trace},
    OSC_FPGA_REGISTERS(OSC_FPGA_REGISTER_NAME)
#undef OSC_FPGA_REGISTER_NAME
};

constexpr bool sorted_and_unique() {
    const FpgaRegisterName* prev = nullptr;
    for (const FpgaRegisterName& it : kFpgaRegisterNames) {
        if (prev && prev->reg >= it.reg)
            return false;
        prev = &it;
    }
    return true;
}
static_assert(sorted_and_unique(), "the FPGA register map must be sorted by register number");

} // namespace

const char* FpgaRegisterNameTable::operator[](std::uint32_t reg) const {
    auto it = std::lower_bound(std::begin(kFpgaRegisterNames), std::end(kFpgaRegisterNames), reg,
                               [](const FpgaRegisterName& n, std::uint32_t r) { return n.reg < r; });
    if (it != std::end(kFpgaRegisterNames) && it->reg == reg && it->name)
        return it->name;
    return "";
}
