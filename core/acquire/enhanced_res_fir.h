#pragma once
// The FIR filter of the display engine: the six coefficient tables of enhanced resolution
// and the conversion of designed (float) coefficients into the engine's 16-bit Q15 taps.
#include <cstdint>

inline constexpr int kFirTaps = 117;
inline constexpr int kFirTables = 6;
inline constexpr int kFirUnityGain = 32768;

// Table of "Enhanced_res" level 1..6 (each sums to 32768); other levels get table 1.
const std::int16_t* enhanced_res_fir_table(int level);
// The level whose table enhanced_res_fir_table(level) returns.
int enhanced_res_fir_level(int level);

// Integers whose sum is exactly `target`, close to values x target / sum(values): a search
// for the common scale factor as the instrument has always done it, then, when rounding
// leaves the sum off (equal values, for instance, can only reach multiples of the count),
// the last units go to the taps that rounding cut most, in mirrored pairs so a symmetric
// (linear-phase) filter stays symmetric. Returns the number of search steps the scale took
// (0 when the first rounding already hit), or -1 when the values sum to 0 (all outputs 0).
int normalize_coefficients(const float* values, int count, int target, std::int16_t* out);
