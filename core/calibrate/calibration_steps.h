#pragma once
// Hardware command slots and register steps the calibration procedures share.
namespace cali_steps {

inline constexpr int kCmdChannel = 5;
inline constexpr int kCmdOutputs = 26;
inline constexpr int kCmdLa = 28;
inline constexpr int kCmdAll = 39;

// FPGA register 1000: non-zero keeps the trigger from averaging while a procedure captures.
void disable_trigger_average(int value);
void set_acq_en(int flag);

} // namespace cali_steps
