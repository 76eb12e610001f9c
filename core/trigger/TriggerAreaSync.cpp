// The area trigger's zones in the acquisition's memory coordinates.
#include "TriggerSystem.h"

void TriggerSystem::trigger_area_hw_sync() {}
