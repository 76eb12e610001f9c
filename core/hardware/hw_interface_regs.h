#pragma once
// The small write helpers the register operations share, over the FPGA register map
// (fpga_registers.h). Private to hw_interface*.cpp.
#include "board/api/FPGA_Ctrl.h"
#include "platform/fpga_registers.h"

#include <cstdint>

namespace hwio {

inline FPGA_Ctrl* link() { return FPGA_Ctrl::get_instance(); }
inline void w16(std::uint16_t reg, std::uint32_t v) { link()->write16(reg, static_cast<std::uint16_t>(v)); }
inline void w32(std::uint16_t lo, std::uint16_t hi, std::uint32_t v) { link()->write32(lo, hi, v); }
inline void w48(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint64_t v) { link()->write48(a, b, c, v); }
inline std::uint16_t r16(std::uint16_t reg) { return link()->read16(reg); }

// Whether the drawing engine sends the XY picture after the waveform image: the XY enable as
// last written (the engine's image stream holds the XY picture exactly while it is on).
bool xy_picture_sent();
void note_xy_enable(bool on);

} // namespace hwio
