#pragma once
// One sampled record (a DDR record, a channel's sample buffer or a 1000-column display
// record) and, once mapped from another record, which source points feed which of its
// points at which decimation ("sample") or interpolation ("insert") ratio. Positions are
// point indices from the start of each record, times are picoseconds; the trigger is the
// point both records share. Plain data, copied by value.
#include <cstdint>

struct DATA_ZOOM_INFO {
    std::int32_t bValid = 0;         // 0 invalid, 1 valid, 2 valid and taken in scan mode
    std::int64_t DataDepth = 0;      // points in the record
    double SampleTime = 0;           // ps between two points
    double ScaleTime = 0;            // ps per horizontal division
    double TrigTime = 0;             // trigger time position, ps
    std::int64_t Start = 0;          // first usable index
    std::int64_t Trigger = 0;        // index of the trigger point
    std::int64_t End = 0;            // one past the last usable index
    std::int64_t Left = 0;           // first index that receives source data
    std::int64_t Right = 0;          // one past the last index that receives source data
    std::int64_t insert_remove = 0;  // points dropped at the left after aligned interpolation
    std::int64_t FromLeft = 0;       // source index feeding Left
    std::int64_t FromTrigger = 0;    // source index of the trigger point
    std::int64_t FromRight = 0;      // one past the last source index used
    double sample = 0;               // source points per destination point (1 when interpolating)
    double insert = 0;               // destination points per source point (1 when decimating)
};
