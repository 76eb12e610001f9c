// Type parameters of the edge-family, timing, pattern, video, extremum, UART, I2C and SPI
// triggers. Not yet programmed: each callback leaves the registers as they are.
#include "TriggerSystem.h"

void TriggerSystem::trigger_pulse_hw_sync() {}
void TriggerSystem::trigger_video_hw_sync() {}
void TriggerSystem::trigger_slew_hw_sync() {}
void TriggerSystem::trigger_runt_hw_sync() {}
void TriggerSystem::trigger_window_hw_sync() {}
void TriggerSystem::trigger_delay_hw_sync() {}
void TriggerSystem::trigger_timeout_hw_sync() {}
void TriggerSystem::trigger_duration_hw_sync() {}
void TriggerSystem::trigger_setup_hold_hw_sync() {}
void TriggerSystem::trigger_nth_edge_hw_sync() {}
void TriggerSystem::trigger_extremum_hw_sync() {}
void TriggerSystem::trigger_uart_hw_sync() {}
void TriggerSystem::trigger_i2c_hw_sync() {}
void TriggerSystem::trigger_spi_hw_sync() {}
