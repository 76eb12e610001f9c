#pragma once
// Register numbers of the acquisition FPGA used by the hardware command pass. Registers
// are 16 bits wide at even numbers; a wider value spreads over several registers, lowest
// word first (see FPGA_Ctrl's write32/write48/write64). Names for traces come from
// fpga_register_names[].
#include <cstdint>

namespace fpga_reg {

inline constexpr std::uint16_t sys_rst = 2;
inline constexpr std::uint16_t Output = 12;
inline constexpr std::uint16_t acq_en = 142;
inline constexpr std::uint16_t ch_order = 166;
inline constexpr std::uint16_t data_float_sel = 170;
inline constexpr std::uint16_t SquareSel = 252;
inline constexpr std::uint16_t ACQ_CLEAN = 352;
inline constexpr std::uint16_t ad_data_en = 776;

} // namespace fpga_reg
