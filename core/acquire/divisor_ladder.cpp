#include "core/acquire/divisor_ladder.h"

#include "core/hardware/nice_lengths.h"

// The decimation steps are the record's nice lengths: one table for both.
std::int64_t divisor_ladder(std::int64_t x) { return round_to_nice_length(1, x); }
