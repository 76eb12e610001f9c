#pragma once
// The decimation steps the record memory can be read with.
#include <cstdint>

// The largest value not above x among 1000, 800, 625, 500, 400, 250, 200, 125, 100, 80, 50, 40,
// 32, 25, 20, 16, 10, 8, 5, 4, 2, each multiplied by the power of 1000 that brings 1000 times
// it to at least x; x itself when no ladder value fits. The record's nice lengths with no
// divisibility asked (round_to_nice_length(1, x), core/hardware/nice_lengths.h).
std::int64_t divisor_ladder(std::int64_t x);
