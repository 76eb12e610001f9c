#pragma once
// The record and merge lengths the acquisition settles on: 1000, 800, 625, ... times a power of
// 1000, the lengths whose screen decimations come out whole.
#include <cstdint>

// Largest "nice" length (1000, 800, 625, ... 2 times a power of 1000) not above value and
// divisible by multiple; value itself when none fits.
std::int64_t round_to_nice_length(std::int64_t multiple, std::int64_t value);
