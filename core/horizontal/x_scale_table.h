#pragma once
// Time per division of the 46 x-scale indexes: 1 ps (index 0) to 1000 s (index 45) in
// 1-2-5 steps. The decimation factor and effective sample interval of an index depend on
// the sample rate and are computed by the table's refresh.
#include <cstdint>

inline constexpr int kXScaleCount = 46;

constexpr double x_scale_time_ps(int index) {
    if (index < 0 || index >= kXScaleCount)
        return 0;
    constexpr double kMantissa[3] = {1, 2, 5};
    double t = kMantissa[index % 3];
    for (int d = 0; d < index / 3; ++d)
        t *= 10;
    return t;
}

static_assert(x_scale_time_ps(18) == 1e6 && x_scale_time_ps(26) == 5e8 && x_scale_time_ps(45) == 1e15);
