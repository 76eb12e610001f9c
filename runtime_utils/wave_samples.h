#pragma once
// Sample generators for the signal generator's wave tables: each writes N samples of one
// period into a caller's buffer, scaled by the amplitude A. Signed buffers hold -A..A (base
// waves), unsigned buffers 0..A (modulating waves). Generators whose slope divides by N - 1
// write nothing for N < 2; any N < 1 writes nothing.
#include <cstdint>

namespace osc {

void wave_sine(int A, int N, std::int16_t* s);
void wave_sine_phase(int A, int N, std::int16_t* s, float phase_deg);
void wave_sine_unsigned(int A, int N, std::uint16_t* s);
void wave_zero(int N, std::int16_t* s);
// A for the first half (N / 2 samples), 0 for the rest.
void wave_half_square(int A, int N, std::uint16_t* s);
void wave_ramp_up(int A, int N, std::uint16_t* s);
void wave_ramp_down(int A, int N, std::uint16_t* s);
void wave_ramp(int A, int N, std::uint16_t* s, bool rising, bool exponential);
void wave_exp_rise(int A, int N, std::uint16_t* s);
void wave_exp_fall(int A, int N, std::uint16_t* s);
// Noise scaled to -A..A from a fixed seed: every call yields the same table. The unsigned
// form stores the same 16-bit patterns.
void wave_noise(int A, int N, std::int16_t* s);
void wave_noise(int A, int N, std::uint16_t* s);
// +A for duty percent of the period (clamped to 0..100), -A for the rest, then rotated.
void wave_square_duty(int A, int N, std::int16_t* s, double duty, double phase_deg);
// Triangle rising over symmetry percent of the period (clamped to 0..100), then rotated.
void wave_ramp_symmetry(int A, int N, std::int16_t* s, float symmetry, double phase_deg);
// Rotates left by the phase's share of N samples; any phase is folded into [0, 360).
void wave_rotate_phase(int N, std::int16_t* s, double phase_deg);

} // namespace osc
