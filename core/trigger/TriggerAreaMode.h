#pragma once
// How an area-trigger zone judges the waveform.
#include "data/sys_param/cell_enums.h"

enum TriggerAreaMode_ : std::int32_t {
    TRIGGER_AREA_INTERSECT = 0, // the waveform must pass through the zone
    TRIGGER_AREA_DISJOINT = 1,  // the waveform must stay out of the zone
};
