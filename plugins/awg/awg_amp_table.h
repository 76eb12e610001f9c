#pragma once
// The amplitude-correction table of one channel and range: 1024 gains (65535 = 1) at
// frequencies j x 61035.15625 Hz, interpolated from the calibration voltage blocks that
// bracket the requested amplitude.
#include "plugins/awg/awg_cal_store.h"

#include <array>
#include <cstdint>

constexpr int kAwgAmpTablePoints = 1024;
constexpr double kAwgAmpTableStepHz = 61035.15625;

using awg_amp_table = std::array<std::uint16_t, kAwgAmpTablePoints>;

// ranges: the channel's calibration, one per range in table order.
awg_amp_table awg_make_amp_table(const awg_cal_range (&ranges)[kAwgRanges], int code, double amplitude);
