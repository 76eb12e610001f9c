#pragma once
// Register steps the calibration procedures share; their slot pushes name the slots of
// hw_command_table.h.
#include "core/hardware/hw_command_table.h"

namespace cali_steps {

// FPGA register 1000: non-zero keeps the trigger from averaging while a procedure captures.
void disable_trigger_average(int value);
void set_acq_en(int flag);

} // namespace cali_steps
