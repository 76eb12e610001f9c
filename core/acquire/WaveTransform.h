#pragma once
// The parts of the waveform transform that need no pipeline: the recorded-to-current
// vertical conversion and the two interpolators with their kernel.
#include "core/acquire/AcquireModel.h"

#include <cstdint>

inline constexpr int kInterpPhases = 100;
inline constexpr int kInterpTaps = 20;
// Kaiser-windowed sin(x)/x rows, one per hundredth of a sample, Q15 (interp_kernel_gen.cpp).
extern const std::int16_t kInterpKernel[kInterpPhases][kInterpTaps];

// v_screen = (v_recorded - base) x gain + zero.
struct DisplayScale {
    double base = 2048;
    double gain = 1;
    double zero = 2048;
};
// The conversion of channel `ch`'s recorded codes to its current vertical settings.
DisplayScale display_scale(const AcquireModel& m, int ch);

// `step` is the source advance per output point in hundredths of a source sample.
// Output k takes the 20 source samples around (k + 1) x step / 100 + 10; a tap that
// would fall past the window reads the window's last sample. Values written.
int sinc_interpolate(float* out, int out_count, const float* src, int src_count, double src_sample_time,
                     double step);
// Output k lies between src[b + 10] and src[b + 11], b = trunc((k + 1) x step) / 100; a
// neighbour past the window is the window's last sample. Nothing for fewer than 2 samples.
int linear_interpolate(float* out, int out_count, const float* src, int src_count, double step);
