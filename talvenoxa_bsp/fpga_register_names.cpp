#include "fpga_register_names.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Sorted by register number. The acquisition core keeps this list.
constexpr std::initializer_list<FpgaRegisterName> kFpgaRegisterNames = {};

constexpr bool sorted_and_unique() {
    const FpgaRegisterName* prev = nullptr;
    for (const FpgaRegisterName* it = kFpgaRegisterNames.begin(); it != kFpgaRegisterNames.end(); ++it) {
        if (prev && prev->reg >= it->reg)
            return false;
        prev = it;
    }
    return true;
}
static_assert(sorted_and_unique(), "FPGA register names must be sorted by register number");

} // namespace

const char* FpgaRegisterNameTable::operator[](std::uint32_t reg) const {
    auto it = std::lower_bound(kFpgaRegisterNames.begin(), kFpgaRegisterNames.end(), reg,
                               [](const FpgaRegisterName& n, std::uint32_t r) { return n.reg < r; });
    if (it != kFpgaRegisterNames.end() && it->reg == reg && it->name)
        return it->name;
    return "";
}
