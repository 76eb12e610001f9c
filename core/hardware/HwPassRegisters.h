#pragma once
// The register writes a hardware command pass ends with, and the two plain-function
// callbacks of the table that only write registers (the acquisition clear and the rear
// auxiliary output).
#include <cstdint>

namespace hw_pass_regs {

// sys_rst := 15 while flag, else 0.
void set_system_reset(bool flag);
// acq_en := (flag & 0xFF) XOR 1.
void set_acq_en(int flag);
void set_ad_data_en(int flag);
void set_ch_order(std::uint16_t value);
void set_square_sel(std::uint16_t value);
// ACQ_CLEAN := 0, then 1.
void acq_clean();
// Output := mode × 2 + 1 from the rear auxiliary-output mode.
void update_aux_output();

} // namespace hw_pass_regs
