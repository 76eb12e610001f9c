// Comparator levels, coupling route and hysteresis of the trigger sources.
#include "TriggerSystem.h"

void TriggerSystem::set_trigger_voltage_to_hw() {}
void TriggerSystem::sync_source_level(int, int) {}
void TriggerSystem::sync_source_front_end(int) {}
void TriggerSystem::trigger_set_softvalue(int, int, int) {}
void TriggerSystem::set_channel_softvalue(int, int, int) {}
void TriggerSystem::calc_level_code(int, int, int* position, int* code, int) {
    *position = 0;
    *code = 2048;
}
bool TriggerSystem::is_level_inverted(int) { return false; }
int TriggerSystem::get_sensitivity(int) { return 0; }
