#pragma once
// The volts-per-division sequence shared by every channel: signed indices -18..20 in
// 1-2-5 steps, with the divisor the fine vernier counts towards the next lower row.
#include <cstdint>

constexpr int kYScaleMin = -18;
constexpr int kYScaleMax = 20;

// mV per division of the row of `index` (clamped into the table).
float get_yscale_volt(int index);
// mV per division; `divisor` gets the fine divisor, `column2` the spare column.
float get_yscale_entry(int index, float* divisor, float* column2);
// The fine divisor of the row (0 where the vernier does not apply).
float get_yscale_divisor(int index);
// The smallest index whose value is at least `mv`; 20 beyond the table.
int find_yscale_index(double mv);
// The lowest index the vertical setters use as a floor.
inline int get_min_yscale_index() { return 0; }
