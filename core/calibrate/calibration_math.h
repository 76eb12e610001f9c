#pragma once
// The arithmetic of the factory and logic-analyzer calibrations, on its own for tests and
// benchmarks: per-lane square-wave levels, the three-parameter sine fit at a known frequency,
// the signal checks of a capture and the level counts of digital sample words.
#include <cstdint>

namespace cali_math {

// Per lane (sample index mod 16, lanes 0..lanes-1 reported) the high and low level of a
// square wave in the samples; a level no block fell into is 0. Nothing is written for
// n <= 1000.
void square_levels(int lanes, const std::uint16_t* samples, int n, float* high_out, float* low_out);

// cos and sin of the reference phase 2 pi f_ref i / lane_rate for i = 0..N-1.
void fill_sine_tables(float* cos_out, float* sin_out, int N, double f_ref, double lane_rate);

// Least-squares fit of y ~ A cos + B sin + offset at N points samples[0], samples[stride],
// ... (read as signed 16-bit) against the tables; 1 fitted, 0 degenerate (outputs 0 then).
int sine_fit(const std::uint16_t* samples, const float* c, const float* s, int N, int stride, float* amplitude_out,
             float* offset_out, float* phase_out);

// first_out[i] = samples[4i], second_out[i] = samples[4i + 4], i = 0..N-1.
void copy_sample_pairs(const std::uint16_t* samples, int N, float* first_out, float* second_out);

// Distance between the lowest and the highest 8-bit bin (low byte of each sample other than
// 0xFFFF) that holds more than 100 samples.
int level_span(const std::uint16_t* samples, int n);
// The same over the 12-bit codes (4096 bins): a quiet input wrapping around a multiple of 256
// looks wide to the 8-bit form, not to this one.
int level_span12(const std::uint16_t* samples, int n);

// The first sample index of a whole period at the start of a capture (scanning in steps of
// 4 for a rising crossing of 2047/2048); *skip_out is the number of samples the fit leaves
// out before it (2h, or 2000 when no edge lies in the first 1000 samples).
int phase_start_point(const std::uint16_t* samples, int n, int* skip_out);

// Over words [first, last): for bits 0..7 and 8..15 how many bits were 1 in at least one
// word (high) and how many were 0 in at least one word (low).
void count_level_bits(const std::uint32_t* words, int first, int last, int* high_low, int* low_low, int* high_high,
                      int* low_high);

} // namespace cali_math

namespace cali_phase {

// Lane time offsets d[0..7] (seconds against lane 0) of a capture of a sine of f_ref at
// sample rate fs, with each lane's fitted phase and offset; false when the capture leaves
// no points to fit after its lead-in.
bool lane_offsets(const std::uint16_t* buffer, int n, double fs, double f_ref, double d[8], float phase[8],
                  float offset[8]);

} // namespace cali_phase
