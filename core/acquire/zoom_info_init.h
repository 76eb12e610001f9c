#pragma once
// Describing a record for mapping (the first of the three mapping steps of DATA_ZOOM_INFO, the
// other two its own): the record's points, trigger point and times from the acquisition's
// timebase answers.
#include "core/hardware/DATA_ZOOM_INFO.h"

#include <cstdint>

// Describes `d` as a destination of `depth` points for channel `ch` on the main or zoom
// timebase; `left`/`right` limit the usable window (-1: not limited).
void init_zoom_info(DATA_ZOOM_INFO& d, int ch, std::int64_t depth, bool zoom, std::int64_t left, std::int64_t right,
                    bool use_fine);
