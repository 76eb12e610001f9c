// Type parameters of the serial-bus triggers whose programming is not built yet: each
// callback leaves the registers as they are, so the FPGA keeps the type code alone.
#include "TriggerSystem.h"

void TriggerSystem::trigger_arinc429_hw_sync() {}
void TriggerSystem::trigger_1_wire_hw_sync() {}
void TriggerSystem::trigger_i3c_hw_sync() {}
void TriggerSystem::trigger_i2s_hw_sync() {}
void TriggerSystem::trigger_mil1553b_hw_sync() {}
void TriggerSystem::trigger_sent_hw_sync() {}
